/*
 * Connects one label to the translator. At start it finds the label, saves its text as the lookup
 * key, shows the translation and joins the world's registry, through which UpdateTexts later calls
 * Retranslate again.
 */
#include "game/localisation/TextTranslator.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "game/localisation/TextLabel.h"
#include "game/localisation/TranslatedWidgets.h"
#include "game/localisation/Translator.h"

namespace game {

void TextTranslator::SetLabel(TextLabel* label) {
  label_ = label;
  // TextLabel is a plain interface, so the handle to the same object as a component is what
  // reveals that the label was destroyed; label_ alone would dangle.
  labelComponent_ = dynamic_cast<engine::Component*>(label);
}

TextLabel* TextTranslator::Label() const {
  if (labelComponent_.expired()) return nullptr;
  return label_;
}

void TextTranslator::OnStart() {
  // A label given through SetLabel before the start takes precedence over the object's own.
  if (!label_) SetLabel(gameObject().GetComponent<TextLabel>());
  TextLabel* label = Label();
  if (!label) {
    engine::Log::Warning("TextTranslator on '" + gameObject().name() + "' has no label");
    return;
  }
  // Must be read before Retranslate overwrites the label. Later changes of language look up this
  // source again, never the translation on display.
  englishTranslation = label->GetText();
  Retranslate();
  TranslatedWidgets::Of(world()).allTexts.emplace_back(this);
}

void TextTranslator::Retranslate() {
  TextLabel* label = Label();
  Translator* translator = Translator::Get(world());
  if (!label || !translator) return;
  label->SetText(translator->Translate(englishTranslation));
}

void TextTranslator::UpdateTexts(engine::World& world) { TranslatedWidgets::Of(world).UpdateTexts(); }

}  // namespace game
