/*
 * Instantiates a referenced template through its library; an empty reference gives nullptr without
 * logging.
 */
#include "engine/content/TemplateRef.h"

#include "engine/content/TemplateLibrary.h"

namespace engine::content {

GameObject* TemplateRef::Instantiate(World& world, GameObject* parent) const {
  if (!*this) return nullptr;
  return library->Instantiate(name, world, parent);
}

}  // namespace engine::content
