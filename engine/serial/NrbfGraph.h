#pragma once
// A whole object graph read from (or to be written as) one MS-NRBF stream.
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>

#include "engine/serial/NrbfTypes.h"

namespace engine::serial {

class NrbfGraph {
 public:
  std::int32_t rootId = 0;

  // Adds an object under its id; false when the id is taken.
  bool Add(Object object);
  // Adds an object under a fresh id (below every id in use) and returns the id.
  std::int32_t AddNew(Object object);
  const Object* Get(std::int32_t id) const;
  Object* GetMutable(std::int32_t id);
  const Object* Root() const { return Get(rootId); }
  // The object a reference value points at, or nullptr.
  const Object* Deref(const Value& v) const;
  // The text of a value that refers to a string object.
  std::optional<std::string> StringOf(const Value& v) const;
  // A member value of a class object by name, or nullptr.
  const Value* Member(const Object& obj, std::string_view name) const;
  const std::map<std::int32_t, Object>& objects() const { return objects_; }

  // Convenience builders for graphs that will be written.
  std::int32_t AddString(std::string text);

 private:
  std::map<std::int32_t, Object> objects_;
  std::int32_t nextId_ = -1;
};

}  // namespace engine::serial
