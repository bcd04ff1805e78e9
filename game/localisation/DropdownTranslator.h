#pragma once
// Translates a dropdown whose options are set in the scene: when it first
// becomes active it keeps the option texts as their sources, shows their
// translations and registers itself for retranslation on a language change.
// Dropdowns whose options code rebuilds must not carry one.
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Handle.h"

namespace game {

class OptionDropdown;

class DropdownTranslator : public engine::Component {
 public:
  // The options' source texts, in option order, taken at start.
  std::vector<std::string> englishTranslation;

  // The dropdown to translate; by default the OptionDropdown of this object.
  void SetDropdown(OptionDropdown* dropdown);

  void OnStart() override;
  // Each option = Translate(its source); the caption = the selected option's
  // text; then the shown value is refreshed.
  void Retranslate();

  // Retranslates every registered dropdown of the world.
  static void UpdateDropdowns(engine::World& world);

 private:
  OptionDropdown* Dropdown() const;

  OptionDropdown* dropdown_ = nullptr;
  engine::Handle<engine::Component> dropdownComponent_;
};

}  // namespace game
