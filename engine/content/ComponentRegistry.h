#pragma once
// Every component type that content may name: its type name, how to make one
// and how its author fields are read. The game fills one registry at start
// and hands it to the TemplateLibrary; tests make their own.
//
//   registry.Register<Gun>("Gun", [](Gun& g, FieldReader& r) {
//     g.damage = r.Float("damage", 0, 10000);  // every number with its range
//     g.muzzle = r.ObjectRef("muzzle", false);
//   });
//
// A reader only stores what it reads: it also runs on a detached component
// while templates are checked at load, where object references are null.
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "engine/content/FieldReader.h"
#include "engine/core/Component.h"

namespace engine::content {

class ComponentRegistry {
 public:
  using Factory = std::function<std::unique_ptr<Component>()>;
  using Reader = std::function<void(Component&, FieldReader&)>;

  struct Entry {
    std::string typeName;
    Factory make;
    Reader read;  // may be empty: a component without author fields
  };

  // False (and the first registration kept) when the name is taken.
  template <class T>
  bool Register(std::string typeName, std::function<void(T&, FieldReader&)> read = {}) {
    Reader r;
    if (read) r = [read = std::move(read)](Component& c, FieldReader& f) { read(static_cast<T&>(c), f); };
    return Add(std::move(typeName), [] { return std::make_unique<T>(); }, std::move(r));
  }
  bool Add(std::string typeName, Factory make, Reader read);
  // A type this program knows of but does not run (a headless server skips
  // rendering components): content may name it, its fields are not read and
  // instances get no such component.
  void Ignore(std::string typeName) { ignored_.insert(std::move(typeName)); }
  bool IsIgnored(std::string_view typeName) const { return ignored_.count(std::string(typeName)) > 0; }

  const Entry* Find(std::string_view typeName) const;
  std::vector<std::string> TypeNames() const;  // sorted

 private:
  std::unordered_map<std::string, Entry> entries_;
  std::unordered_set<std::string> ignored_;
};

}  // namespace engine::content
