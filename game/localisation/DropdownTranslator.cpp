/*
 * Keeps a dropdown's original option texts and writes their translations over the options. OnStart
 * captures the sources, translates once and registers the component; each later Retranslate starts
 * from those sources, never from text already translated.
 */
#include "game/localisation/DropdownTranslator.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "game/localisation/OptionDropdown.h"
#include "game/localisation/TranslatedWidgets.h"
#include "game/localisation/Translator.h"

namespace game {

void DropdownTranslator::SetDropdown(OptionDropdown* dropdown) {
  dropdown_ = dropdown;
  // The handle follows the component behind the interface, so Dropdown() can tell when the plain
  // pointer must no longer be used.
  dropdownComponent_ = dynamic_cast<engine::Component*>(dropdown);
}

OptionDropdown* DropdownTranslator::Dropdown() const {
  if (dropdownComponent_.expired()) return nullptr;
  return dropdown_;
}

void DropdownTranslator::OnStart() {
  if (!dropdown_) SetDropdown(gameObject().GetComponent<OptionDropdown>());
  OptionDropdown* dropdown = Dropdown();
  if (!dropdown) {
    engine::Log::Warning("DropdownTranslator on '" + gameObject().name() + "' has no dropdown");
    return;
  }
  // The sources must be read before Retranslate, which overwrites the option texts.
  englishTranslation.clear();
  for (int i = 0; i < dropdown->OptionCount(); ++i) englishTranslation.push_back(dropdown->OptionText(i));
  Retranslate();
  TranslatedWidgets::Of(world()).allDropdowns.emplace_back(this);
}

void DropdownTranslator::Retranslate() {
  OptionDropdown* dropdown = Dropdown();
  Translator* translator = Translator::Get(world());
  if (!dropdown || !translator) return;
  // The option count may have changed since start, so only options that have a stored source are
  // translated.
  const int count = std::min(dropdown->OptionCount(), static_cast<int>(englishTranslation.size()));
  for (int i = 0; i < count; ++i)
    dropdown->SetOptionText(i, translator->Translate(englishTranslation[static_cast<std::size_t>(i)]));
  const int selected = dropdown->value();
  // A selection outside the options, such as -1, leaves the caption as it is.
  if (selected >= 0 && selected < dropdown->OptionCount()) dropdown->SetCaptionText(dropdown->OptionText(selected));
  dropdown->RefreshShownValue();
}

void DropdownTranslator::UpdateDropdowns(engine::World& world) {
  TranslatedWidgets::Of(world).UpdateDropdowns();
}

}  // namespace game
