/*
 * Finds or creates the world's registries and runs retranslation over them. Each update first
 * prunes dead handles and then walks a copy of the list, calling Retranslate on the components
 * that are still alive.
 */
#include "game/localisation/TranslatedWidgets.h"

#include <algorithm>

#include "engine/core/World.h"
#include "game/localisation/DropdownTranslator.h"
#include "game/localisation/TextTranslator.h"

namespace game {
namespace {

template <class T>
void Prune(std::vector<engine::Handle<T>>& list) {
  list.erase(std::remove_if(list.begin(), list.end(), [](const auto& h) { return !h; }), list.end());
}

}  // namespace

TranslatedWidgets& TranslatedWidgets::Of(engine::World& world) {
  if (auto* existing = world.Get<TranslatedWidgets>()) return *existing;
  return world.Emplace<TranslatedWidgets>();
}

void TranslatedWidgets::Clear() {
  allTexts.clear();
  allDropdowns.clear();
}

void TranslatedWidgets::UpdateTexts() {
  Prune(allTexts);
  // Registering appends to allTexts, which could reallocate it and invalidate the loop's
  // iterators. Handles are checked again in the loop because an earlier retranslation may have
  // destroyed a later component.
  const auto snapshot = allTexts;  // a retranslation may register more labels
  for (const auto& text : snapshot)
    if (text) text->Retranslate();
}

void TranslatedWidgets::UpdateDropdowns() {
  Prune(allDropdowns);
  const auto snapshot = allDropdowns;
  for (const auto& dropdown : snapshot)
    if (dropdown) dropdown->Retranslate();
}

}  // namespace game
