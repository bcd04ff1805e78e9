#pragma once
// A reference from content to a template by name, resolved when the library
// has loaded every template. Instantiate creates a fresh copy each call.
#include <string>

namespace engine {
class GameObject;
class World;
}  // namespace engine

namespace engine::content {

class TemplateLibrary;

struct TemplateRef {
  std::string name;
  const TemplateLibrary* library = nullptr;

  explicit operator bool() const { return library != nullptr && !name.empty(); }
  // nullptr when the reference is empty.
  GameObject* Instantiate(World& world, GameObject* parent = nullptr) const;
};

}  // namespace engine::content
