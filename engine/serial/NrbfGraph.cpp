/*
 * Stores objects by id in an ordered map and resolves references between them. Readers add objects
 * under the ids they bring, while builders let AddNew choose one; lookups answer nullptr or
 * nullopt when nothing fits.
 */
#include "engine/serial/NrbfGraph.h"

namespace engine::serial {

// The id is copied out before the object is moved. A taken id leaves the stored object as it was.
bool NrbfGraph::Add(Object object) {
  const std::int32_t id = object.id;
  return objects_.emplace(id, std::move(object)).second;
}

std::int32_t NrbfGraph::AddNew(Object object) {
  // Builders take ids from the negative end, so they never meet ids that a
  // reader kept; the writer assigns its own ids anyway.
  while (objects_.count(nextId_)) --nextId_;
  // With -1 and -2 taken, the object gets -3 and the next search starts at -4.
  object.id = nextId_--;
  const std::int32_t id = object.id;
  objects_.emplace(id, std::move(object));
  return id;
}

const Object* NrbfGraph::Get(std::int32_t id) const {
  auto it = objects_.find(id);
  return it == objects_.end() ? nullptr : &it->second;
}

Object* NrbfGraph::GetMutable(std::int32_t id) {
  auto it = objects_.find(id);
  return it == objects_.end() ? nullptr : &it->second;
}

const Object* NrbfGraph::Deref(const Value& v) const {
  return v.isReference() ? Get(v.ref) : nullptr;
}

std::optional<std::string> NrbfGraph::StringOf(const Value& v) const {
  const Object* o = Deref(v);
  if (!o || o->kind != ObjectKind::String) return std::nullopt;
  return o->text;
}

const Value* NrbfGraph::Member(const Object& obj, std::string_view name) const {
  if (obj.kind != ObjectKind::Class || !obj.cls) return nullptr;
  const int i = obj.cls->MemberIndex(name);
  // An object may hold fewer values than its class has members, so the index is checked against
  // both.
  if (i < 0 || static_cast<std::size_t>(i) >= obj.values.size()) return nullptr;
  return &obj.values[static_cast<std::size_t>(i)];
}

std::int32_t NrbfGraph::AddString(std::string text) {
  Object o;
  o.kind = ObjectKind::String;
  o.text = std::move(text);
  return AddNew(std::move(o));
}

}  // namespace engine::serial
