#pragma once
// Translates a scene label: when it first becomes active it keeps the
// label's text as its source, shows the translation and registers itself so
// that a change of language retranslates it.
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Handle.h"

namespace game {

class TextLabel;

class TextTranslator : public engine::Component {
 public:
  // The label's source text, taken from the label at start.
  std::string englishTranslation;

  // The label to translate; by default the TextLabel of this object.
  void SetLabel(TextLabel* label);

  void OnStart() override;
  // Shows Translate(englishTranslation) on the label, if it still exists.
  void Retranslate();

  // Retranslates every registered label of the world.
  static void UpdateTexts(engine::World& world);

 private:
  TextLabel* Label() const;

  TextLabel* label_ = nullptr;
  engine::Handle<engine::Component> labelComponent_;  // set when the label is a component
};

}  // namespace game
