#pragma once
// Every template of the content folder, checked at load and instantiated by
// name. Loading fails on the first fault with a ContentError naming the file,
// the object and the field; a library that loaded can instantiate any of its
// templates without further errors.
//
// Instantiation builds the whole tree inside one World::CreationScope, reads
// every component's author fields (object references resolve against the
// instance's root, by exact path "a/b"), and only then runs OnCreate.
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "engine/content/ComponentRegistry.h"
#include "engine/content/ContentError.h"
#include "engine/content/Template.h"
#include "engine/content/TemplateRef.h"
#include "engine/core/World.h"

namespace engine::content {

class TemplateLibrary {
 public:
  explicit TemplateLibrary(const ComponentRegistry& registry) : registry_(&registry) {}

  // Every *.json file below dir (sub-folders included), then Check().
  bool LoadFolder(const std::string& dir, ContentError* error);
  // Adds one template file's text without checking references (call Check).
  bool Add(std::string_view text, const std::string& file, ContentError* error);
  // Component types, fields, references and nesting of every template.
  bool Check(ContentError* error) const;

  const Template* Find(std::string_view name) const;
  std::vector<std::string> Names() const;  // sorted
  TemplateRef Ref(std::string_view name) const;

  // The new root object, or nullptr (logged) when no template has the name.
  GameObject* Instantiate(std::string_view name, World& world, GameObject* parent = nullptr) const;

 private:
  struct Pending;
  GameObject* Build(const TemplateNode& node, const Template& owner, World& world, GameObject* parent,
                    GameObject* instanceRoot, std::vector<Pending>& pending, int depth) const;
  void AddComponents(const TemplateNode& node, const Template& owner, GameObject& object, GameObject* instanceRoot,
                     std::vector<Pending>& pending) const;
  bool CheckNode(const TemplateNode& node, const Template& owner, std::vector<std::string>& stack,
                 bool fields, ContentError* error) const;

  const ComponentRegistry* registry_;
  std::map<std::string, Template, std::less<>> templates_;
};

}  // namespace engine::content
