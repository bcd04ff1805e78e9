#pragma once
// The world's registries of translated labels and dropdowns, so that a
// change of language can retranslate everything already shown. The menu
// empties them when it is created, dropping the entries of earlier scenes;
// entries whose component was destroyed are skipped and pruned.
#include <vector>

#include "engine/core/Handle.h"

namespace engine {
class World;
}

namespace game {

class TextTranslator;
class DropdownTranslator;

class TranslatedWidgets {
 public:
  // The world's registries, created on first use.
  static TranslatedWidgets& Of(engine::World& world);

  std::vector<engine::Handle<TextTranslator>> allTexts;
  std::vector<engine::Handle<DropdownTranslator>> allDropdowns;

  void Clear();
  // Retranslates every registered label / dropdown that still exists.
  void UpdateTexts();
  void UpdateDropdowns();
};

}  // namespace game
