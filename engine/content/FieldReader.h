#pragma once
// Typed reading of a content object's fields (a JSON object) with errors that
// name the file, the object and the field. The first error sticks: later
// reads return their fallback and the caller checks ok() once at the end.
// Fields that nothing read are reported by CheckUnread(), so a misspelt
// field fails loading instead of being silently ignored.
//
// A field read without a fallback is required; with a fallback it is optional.
// Numbers read with a range [min, max] fail with "must be from min to max"
// when outside it; every numeric author field is read with its range, so a
// wild value never reaches the code that uses it.
#include <memory>
#include <nlohmann/json_fwd.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/content/ContentError.h"
#include "engine/content/TemplateRef.h"
#include "engine/core/GameObject.h"
#include "engine/core/MathTypes.h"

namespace engine::content {

// Resolves references while a template is instantiated (or checked).
class ReferenceResolver {
 public:
  virtual ~ReferenceResolver() = default;
  // Object of the same template instance at `path` ("" or "." = its root).
  // Sets *exists; may return nullptr while a template is only checked.
  virtual GameObject* FindObject(std::string_view path, bool* exists) = 0;
  // A template of the library, or an empty ref when none has the name.
  virtual TemplateRef FindTemplate(std::string_view name) = 0;
};

class FieldReader {
 public:
  FieldReader(const nlohmann::json& fields, std::string file, std::string object,
              ReferenceResolver* resolver = nullptr);
  ~FieldReader();
  FieldReader(FieldReader&&) noexcept;
  FieldReader& operator=(FieldReader&&) noexcept;

  const std::string& file() const;
  const std::string& object() const { return object_; }
  bool Has(std::string_view field) const;
  // Every field name of the object (for open maps such as name -> colour).
  std::vector<std::string> Keys() const;
  // Marks a field as read without reading it (handled elsewhere).
  void Skip(std::string_view field);

  float Float(std::string_view field);
  float Float(std::string_view field, float fallback);
  int Int(std::string_view field);
  int Int(std::string_view field, int fallback);
  float Float(std::string_view field, float min, float max);
  float Float(std::string_view field, float fallback, float min, float max);
  int Int(std::string_view field, int min, int max);
  int Int(std::string_view field, int fallback, int min, int max);
  bool Bool(std::string_view field);
  bool Bool(std::string_view field, bool fallback);
  std::string String(std::string_view field);
  std::string String(std::string_view field, std::string_view fallback);
  Vec2 Vector2(std::string_view field);
  Vec2 Vector2(std::string_view field, Vec2 fallback);
  Vec3 Vector3(std::string_view field);
  Vec3 Vector3(std::string_view field, Vec3 fallback);
  // Every component within [min, max].
  Vec2 Vector2(std::string_view field, float min, float max);
  Vec2 Vector2(std::string_view field, Vec2 fallback, float min, float max);
  Vec3 Vector3(std::string_view field, float min, float max);
  Vec3 Vector3(std::string_view field, Vec3 fallback, float min, float max);
  // A list field that is absent reads as empty.
  std::vector<float> Floats(std::string_view field);
  std::vector<int> Ints(std::string_view field);
  std::vector<int> Ints(std::string_view field, int min, int max);
  std::vector<std::string> Strings(std::string_view field);
  std::vector<Vec3> Vectors3(std::string_view field);
  // Number of elements of an array field, and whether element i is a list of
  // 2 or 3 numbers (for positions given as [x, z] or [x, y, z]).
  int ArraySize(std::string_view field) const;

  // A nested object, read through its own reader (errors are shared).
  std::optional<FieldReader> Object(std::string_view field, bool required = true);
  // A list of objects. Each element's "name" field (when present) names the
  // element in messages, else "field[i]", below this reader's object name.
  std::vector<FieldReader> Objects(std::string_view field);

  // References to other objects of the same template by path, to their
  // components, and to other templates by name. A JSON null is "none".
  GameObject* ObjectRef(std::string_view field, bool required = true);
  std::vector<GameObject*> ObjectRefs(std::string_view field);
  template <class T>
  T* ComponentRef(std::string_view field, bool required = true) {
    GameObject* o = ObjectRef(field, required);
    if (!o) return nullptr;
    T* c = o->GetComponent<T>();
    if (!c) Fail(field, "the referenced object has no component of the expected type");
    return c;
  }
  TemplateRef TemplateField(std::string_view field, bool required = true);
  std::vector<TemplateRef> TemplateFields(std::string_view field);

  void Fail(std::string_view field, std::string_view message);
  bool ok() const;
  const ContentError* error() const;
  // Fails on the first field of this reader or of any nested reader that was
  // never read. Call after reading everything.
  void CheckUnread();

 private:
  struct Shared;
  struct Entry;
  FieldReader(std::shared_ptr<Shared> shared, const nlohmann::json& fields, std::string object);
  const nlohmann::json* Get(std::string_view field, bool required);
  bool Number(std::string_view field, const nlohmann::json* v, float* out);
  const nlohmann::json* GetArray(std::string_view field);
  float ReadFloat(std::string_view field, bool required, float fallback);
  int ReadInt(std::string_view field, bool required, int fallback);
  bool ReadBool(std::string_view field, bool required, bool fallback);
  std::string ReadString(std::string_view field, bool required, std::string_view fallback);
  Vec3 ReadVector(std::string_view field, bool required, Vec3 fallback, int n);
  float RangedFloat(std::string_view field, bool required, float fallback, float min, float max);
  int RangedInt(std::string_view field, bool required, int fallback, int min, int max);
  Vec3 RangedVector(std::string_view field, bool required, Vec3 fallback, int n, float min, float max);
  // Fails the field when v lies outside [min, max]; returns whether it is inside.
  bool InRange(std::string_view field, double v, double min, double max);
  GameObject* ResolveObject(std::string_view field, const nlohmann::json& v);
  TemplateRef ResolveTemplate(std::string_view field, const nlohmann::json& v);

  std::shared_ptr<Shared> shared_;
  const nlohmann::json* fields_ = nullptr;
  std::string object_;
  size_t entry_ = 0;
};

}  // namespace engine::content
