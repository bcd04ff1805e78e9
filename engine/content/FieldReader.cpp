/*
 * Reads author fields out of JSON objects and keeps the first fault instead of throwing. A root
 * reader and the readers made from it for nested objects share one state: file name, resolver,
 * first error and a log of the names read in each object. Typed reads go through Get, which logs
 * the name, and give a fallback on a fault, so a caller may read on and test ok once at the end.
 * CheckUnread comes last, since it treats names not logged by then as unknown. The JSON must
 * outlive the readers, which point into it.
 */
#include "engine/content/FieldReader.h"

#include <cmath>
#include <limits>
#include <nlohmann/json.hpp>
#include <set>

namespace engine::content {

using nlohmann::json;

// One per reader made: opening the same nested object twice makes two entries, and each must
// account for all of its fields.
struct FieldReader::Entry {
  const json* fields;
  std::string object;
  std::set<std::string, std::less<>> read;
};

struct FieldReader::Shared {
  std::string file;
  ReferenceResolver* resolver = nullptr;
  std::optional<ContentError> error;
  std::vector<Entry> entries;
};

FieldReader::FieldReader(const json& fields, std::string file, std::string object, ReferenceResolver* resolver)
    : shared_(std::make_shared<Shared>()), fields_(&fields), object_(std::move(object)) {
  shared_->file = std::move(file);
  shared_->resolver = resolver;
  shared_->entries.push_back({fields_, object_, {}});
  if (!fields.is_object()) Fail("", "expected a JSON object");
}

FieldReader::FieldReader(std::shared_ptr<Shared> shared, const json& fields, std::string object)
    : shared_(std::move(shared)), fields_(&fields), object_(std::move(object)) {
  // An index rather than a pointer, because the vector reallocates as readers are added; it must
  // be taken before the push.
  entry_ = shared_->entries.size();
  shared_->entries.push_back({fields_, object_, {}});
  if (!fields.is_object()) Fail("", "expected a JSON object");
}

FieldReader::~FieldReader() = default;
FieldReader::FieldReader(FieldReader&&) noexcept = default;
FieldReader& FieldReader::operator=(FieldReader&&) noexcept = default;

const std::string& FieldReader::file() const { return shared_->file; }

// Does not log the field: one that is tested but never read still ends as unknown in CheckUnread.
bool FieldReader::Has(std::string_view field) const {
  return fields_->is_object() && fields_->find(field) != fields_->end();
}

std::vector<std::string> FieldReader::Keys() const {
  std::vector<std::string> keys;
  if (fields_->is_object())
    for (auto it = fields_->begin(); it != fields_->end(); ++it) keys.push_back(it.key());
  return keys;
}

// Logs a name as known even if the object lacks it; Get calls it before anything can fail.
void FieldReader::Skip(std::string_view field) { shared_->entries[entry_].read.emplace(field); }

// Keeps the first fault, as later ones may merely follow from it.
void FieldReader::Fail(std::string_view field, std::string_view message) {
  if (shared_->error) return;
  shared_->error = ContentError{shared_->file, object_, std::string(field), std::string(message)};
}

bool FieldReader::ok() const { return !shared_->error; }
const ContentError* FieldReader::error() const { return shared_->error ? &*shared_->error : nullptr; }

// Gives nullptr in three cases: an earlier fault, fields that are not an object, and a missing
// name, which is a fault when required. A JSON null counts as present, so the number, text and
// list reads reject it rather than take the fallback; references accept it.
const json* FieldReader::Get(std::string_view field, bool required) {
  Skip(field);
  if (!ok() || !fields_->is_object()) return nullptr;
  auto it = fields_->find(field);
  if (it == fields_->end()) {
    if (required) Fail(field, "missing");
    return nullptr;
  }
  return &*it;
}

bool FieldReader::Number(std::string_view field, const json* v, float* out) {
  if (!v->is_number()) {
    Fail(field, "expected a number");
    return false;
  }
  // Checked as a double, before narrowing: 1e300 would not fit a float.
  const double d = v->get<double>();
  if (!std::isfinite(d) || std::abs(d) > 1e9) {
    Fail(field, "number out of range");
    return false;
  }
  *out = static_cast<float>(d);
  return true;
}

namespace {
bool IsNumberList(const json& v, size_t n) {
  if (!v.is_array() || v.size() != n) return false;
  for (auto& e : v)
    if (!e.is_number()) return false;
  return true;
}
}  // namespace

float FieldReader::ReadFloat(std::string_view field, bool required, float fallback) {
  const json* v = Get(field, required);
  float out = fallback;
  if (v && !Number(field, v, &out)) return fallback;
  return out;
}

int FieldReader::ReadInt(std::string_view field, bool required, int fallback) {
  const json* v = Get(field, required);
  if (!v) return fallback;
  // Tests the JSON type, not the value: 3.0 is stored as a float and refused.
  if (!v->is_number_integer()) {
    Fail(field, "expected a whole number");
    return fallback;
  }
  const auto i = v->get<long long>();
  // The unsigned test is needed because a value above the long long range wraps in i:
  // 18446744073709551615 turns into -1 and would pass the other two.
  if ((v->is_number_unsigned() && v->get<unsigned long long>() > std::numeric_limits<int>::max()) ||
      i < std::numeric_limits<int>::min() || i > std::numeric_limits<int>::max()) {
    Fail(field, "whole number out of range");
    return fallback;
  }
  return static_cast<int>(i);
}

bool FieldReader::ReadBool(std::string_view field, bool required, bool fallback) {
  const json* v = Get(field, required);
  if (!v) return fallback;
  if (!v->is_boolean()) {
    Fail(field, "expected true or false");
    return fallback;
  }
  return v->get<bool>();
}

std::string FieldReader::ReadString(std::string_view field, bool required, std::string_view fallback) {
  const json* v = Get(field, required);
  if (!v) return std::string(fallback);
  if (!v->is_string()) {
    Fail(field, "expected a text");
    return std::string(fallback);
  }
  return v->get<std::string>();
}

// n is 2 or 3; with 2, the third component of a value read from the file stays 0.
Vec3 FieldReader::ReadVector(std::string_view field, bool required, Vec3 fallback, int n) {
  const json* v = Get(field, required);
  if (!v) return fallback;
  if (!IsNumberList(*v, static_cast<size_t>(n))) {
    Fail(field, n == 2 ? "expected [x, z] numbers" : "expected [x, y, z] numbers");
    return fallback;
  }
  Vec3 out(0);
  for (int i = 0; i < n; ++i)
    if (!Number(field, &(*v)[static_cast<size_t>(i)], &out[i])) return fallback;
  return out;
}

float FieldReader::Float(std::string_view field) { return ReadFloat(field, true, 0); }
float FieldReader::Float(std::string_view field, float fallback) { return ReadFloat(field, false, fallback); }
int FieldReader::Int(std::string_view field) { return ReadInt(field, true, 0); }
int FieldReader::Int(std::string_view field, int fallback) { return ReadInt(field, false, fallback); }
bool FieldReader::Bool(std::string_view field) { return ReadBool(field, true, false); }
bool FieldReader::Bool(std::string_view field, bool fallback) { return ReadBool(field, false, fallback); }
std::string FieldReader::String(std::string_view field) { return ReadString(field, true, ""); }
std::string FieldReader::String(std::string_view field, std::string_view fallback) {
  return ReadString(field, false, fallback);
}
// The second number, called z in the error text, lands in y of the result.
Vec2 FieldReader::Vector2(std::string_view field) {
  Vec3 v = ReadVector(field, true, Vec3(0), 2);
  return {v.x, v.y};
}
Vec2 FieldReader::Vector2(std::string_view field, Vec2 fallback) {
  Vec3 v = ReadVector(field, false, Vec3(fallback, 0), 2);
  return {v.x, v.y};
}
Vec3 FieldReader::Vector3(std::string_view field) { return ReadVector(field, true, Vec3(0), 3); }
Vec3 FieldReader::Vector3(std::string_view field, Vec3 fallback) { return ReadVector(field, false, fallback, 3); }

// A missing list is no fault, so the list reads return the same empty result for a missing field
// and for []; ArraySize tells them apart.
const json* FieldReader::GetArray(std::string_view field) {
  const json* v = Get(field, false);
  if (v && !v->is_array()) {
    Fail(field, "expected a list");
    return nullptr;
  }
  return v;
}

// One bad element discards the whole list, so a caller does not get a partial one.
std::vector<float> FieldReader::Floats(std::string_view field) {
  std::vector<float> out;
  if (const json* v = GetArray(field))
    for (auto& e : *v) {
      float f = 0;
      if (!Number(field, &e, &f)) return {};
      out.push_back(f);
    }
  return out;
}

std::vector<int> FieldReader::Ints(std::string_view field) {
  std::vector<int> out;
  if (const json* v = GetArray(field))
    for (auto& e : *v) {
      if (!e.is_number_integer() || (e.is_number_unsigned() && e.get<unsigned long long>() > std::numeric_limits<int>::max()) ||
          e.get<long long>() < std::numeric_limits<int>::min() || e.get<long long>() > std::numeric_limits<int>::max()) {
        Fail(field, "expected a list of whole numbers");
        return {};
      }
      out.push_back(e.get<int>());
    }
  return out;
}

std::vector<int> FieldReader::Ints(std::string_view field, int min, int max) {
  std::vector<int> out = Ints(field);
  for (int i : out)
    if (!InRange(field, i, min, max)) return {};
  return out;
}

// Both bounds are allowed. After an earlier fault it returns false without a new message, so the
// callers give their fallback.
bool FieldReader::InRange(std::string_view field, double v, double min, double max) {
  if (!ok()) return false;
  if (v >= min && v <= max) return true;
  Fail(field, RangeMessage(min, max));
  return false;
}

// The fallback is checked too: Float("speed", 5, 0, 1) on an object without speed fails with "must
// be from 0 to 1".
float FieldReader::RangedFloat(std::string_view field, bool required, float fallback, float min, float max) {
  const float v = ReadFloat(field, required, fallback);
  return InRange(field, v, min, max) ? v : fallback;
}
int FieldReader::RangedInt(std::string_view field, bool required, int fallback, int min, int max) {
  const int v = ReadInt(field, required, fallback);
  return InRange(field, v, min, max) ? v : fallback;
}

// The number of arguments picks the meaning: Float(f, 2) is an optional field with default 2,
// Float(f, 0, 2) a required one from 0 to 2, and Float(f, 1, 0, 2) an optional one with default 1.
// A required read uses min as its fallback, so even a failed one returns a value inside the range.
float FieldReader::Float(std::string_view field, float min, float max) { return RangedFloat(field, true, min, min, max); }
float FieldReader::Float(std::string_view field, float fallback, float min, float max) {
  return RangedFloat(field, false, fallback, min, max);
}
int FieldReader::Int(std::string_view field, int min, int max) { return RangedInt(field, true, min, min, max); }
int FieldReader::Int(std::string_view field, int fallback, int min, int max) {
  return RangedInt(field, false, fallback, min, max);
}

// Just the first n components are checked; the unused third one of a Vector2 may lie outside the
// range.
Vec3 FieldReader::RangedVector(std::string_view field, bool required, Vec3 fallback, int n, float min, float max) {
  const Vec3 v = ReadVector(field, required, fallback, n);
  for (int i = 0; i < n; ++i)
    if (!InRange(field, v[i], min, max)) return fallback;
  return v;
}

Vec2 FieldReader::Vector2(std::string_view field, float min, float max) {
  const Vec3 v = RangedVector(field, true, Vec3(min), 2, min, max);
  return {v.x, v.y};
}
Vec2 FieldReader::Vector2(std::string_view field, Vec2 fallback, float min, float max) {
  const Vec3 v = RangedVector(field, false, Vec3(fallback, 0), 2, min, max);
  return {v.x, v.y};
}
Vec3 FieldReader::Vector3(std::string_view field, float min, float max) {
  return RangedVector(field, true, Vec3(min), 3, min, max);
}
Vec3 FieldReader::Vector3(std::string_view field, Vec3 fallback, float min, float max) {
  return RangedVector(field, false, fallback, 3, min, max);
}

std::vector<std::string> FieldReader::Strings(std::string_view field) {
  std::vector<std::string> out;
  if (const json* v = GetArray(field))
    for (auto& e : *v) {
      if (!e.is_string()) {
        Fail(field, "expected a list of texts");
        return {};
      }
      out.push_back(e.get<std::string>());
    }
  return out;
}

std::vector<Vec3> FieldReader::Vectors3(std::string_view field) {
  std::vector<Vec3> out;
  if (const json* v = GetArray(field))
    for (auto& e : *v) {
      if (!IsNumberList(e, 3)) {
        Fail(field, "expected a list of [x, y, z] numbers");
        return {};
      }
      Vec3 p(0);
      for (int i = 0; i < 3; ++i)
        if (!Number(field, &e[static_cast<size_t>(i)], &p[i])) return {};
      out.push_back(p);
    }
  return out;
}

// Like Has it logs nothing, so the field must still be read. A field that is present but not a
// list also gives -1.
int FieldReader::ArraySize(std::string_view field) const {
  if (!Has(field)) return -1;
  const json& v = fields_->find(field).value();
  return v.is_array() ? static_cast<int>(v.size()) : -1;
}

std::optional<FieldReader> FieldReader::Object(std::string_view field, bool required) {
  const json* v = Get(field, required);
  if (!v) return std::nullopt;
  if (!v->is_object()) {
    Fail(field, "expected an object");
    return std::nullopt;
  }
  // The child keeps the parent's object path, so a fault inside it names the inner field but not
  // the field that holds the object.
  return FieldReader(shared_, *v, object_);
}

std::vector<FieldReader> FieldReader::Objects(std::string_view field) {
  std::vector<FieldReader> out;
  const json* v = GetArray(field);
  if (!v) return out;
  for (size_t i = 0; i < v->size(); ++i) {
    const json& e = (*v)[i];
    if (!e.is_object()) {
      Fail(field, "expected a list of objects");
      return {};
    }
    // Names the element for error messages: element 2 of waves in object Spawn becomes
    // Spawn/waves[2], or Spawn/Boss if it carries the name Boss.
    std::string name = std::string(field) + "[" + std::to_string(i) + "]";
    // Looking up the name here does not log it, so the caller must still read or Skip it.
    auto n = e.find("name");
    if (n != e.end() && n->is_string()) name = n->get<std::string>();
    if (!object_.empty()) name = object_ + "/" + name;
    out.push_back(FieldReader(shared_, e, name));
  }
  return out;
}

GameObject* FieldReader::ResolveObject(std::string_view field, const json& v) {
  // Null is a legal way to name no object, even for a required field: required asks for the key
  // alone.
  if (v.is_null()) return nullptr;
  if (!v.is_string()) {
    Fail(field, "expected an object path");
    return nullptr;
  }
  if (!shared_->resolver) {
    Fail(field, "object references are not allowed here");
    return nullptr;
  }
  // Existence is reported apart from the pointer, so a path that exists but yields a null object
  // is not a fault.
  bool exists = false;
  GameObject* o = shared_->resolver->FindObject(v.get<std::string>(), &exists);
  if (!exists) Fail(field, "no object at path '" + v.get<std::string>() + "'");
  return o;
}

GameObject* FieldReader::ObjectRef(std::string_view field, bool required) {
  const json* v = Get(field, required);
  return v ? ResolveObject(field, *v) : nullptr;
}

std::vector<GameObject*> FieldReader::ObjectRefs(std::string_view field) {
  std::vector<GameObject*> out;
  if (const json* v = GetArray(field))
    for (auto& e : *v) {
      out.push_back(ResolveObject(field, e));
      // A null reference is legal and stays in the list, keeping positions; hence the test of ok
      // instead of the pointer.
      if (!ok()) return {};
    }
  return out;
}

TemplateRef FieldReader::ResolveTemplate(std::string_view field, const json& v) {
  if (v.is_null()) return {};
  if (!v.is_string()) {
    Fail(field, "expected a template name");
    return {};
  }
  if (!shared_->resolver) {
    Fail(field, "template references are not allowed here");
    return {};
  }
  TemplateRef ref = shared_->resolver->FindTemplate(v.get<std::string>());
  if (!ref) Fail(field, "no template named '" + v.get<std::string>() + "'");
  return ref;
}

TemplateRef FieldReader::TemplateField(std::string_view field, bool required) {
  const json* v = Get(field, required);
  return v ? ResolveTemplate(field, *v) : TemplateRef{};
}

std::vector<TemplateRef> FieldReader::TemplateFields(std::string_view field) {
  std::vector<TemplateRef> out;
  if (const json* v = GetArray(field))
    for (auto& e : *v) {
      out.push_back(ResolveTemplate(field, e));
      if (!ok()) return {};
    }
  return out;
}

// Walks the entries in the order their readers were made and stops at the first unknown name, such
// as a misspelt one. A nested object is checked inside only if a reader was opened on it;
// otherwise its own key in the parent is all that counts.
void FieldReader::CheckUnread() {
  for (const Entry& e : shared_->entries) {
    if (!ok()) return;
    if (!e.fields->is_object()) continue;
    for (auto it = e.fields->begin(); it != e.fields->end(); ++it) {
      if (e.read.count(it.key())) continue;
      // Set directly, because Fail would name this reader's object rather than the one the entry
      // belongs to.
      shared_->error = ContentError{shared_->file, e.object, it.key(), "unknown field"};
      return;
    }
  }
}

}  // namespace engine::content
