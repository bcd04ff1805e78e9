#pragma once
// How each value type of synchronised fields and call arguments travels:
//   bool         1 byte (0 or 1)
//   int32/uint32 4 bytes, float32 4 bytes, float64 8 bytes (little-endian)
//   text         varint byte length, then UTF-8 (at most kMaxTextBytes)
//   Vec2/Vec3    2 or 3 float32
//   list of text varint count (at most kMaxListEntries), then each text
//   closed sets  int32; a value outside the set makes the message malformed:
//                an enum declared with NetEnum, or BoundedInt<Lo, Hi>
//   T* (a component of a networked object) and GameObject*: the object's
//                uint32 network id, 0 for none; the receiver resolves it to
//                its own copy, or nullptr when it has none.
// Each type has a signature name that takes part in command and call ids.
// A type without a NetTraits specialisation does not compile as a field or
// an argument.
#include <cstdint>
#include <concepts>
#include <string>
#include <type_traits>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/MathTypes.h"
#include "engine/net/NetReader.h"
#include "engine/net/NetTypes.h"
#include "engine/net/NetWriter.h"
#include "engine/net/SignatureHash.h"

namespace engine::net {

class NetworkManager;
class NetworkIdentity;

// The object with this id on the manager's machine, or nullptr.
NetworkIdentity* ResolveNetId(const NetworkManager* manager, NetId id);
GameObject* ResolveGameObject(const NetworkManager* manager, NetId id);
// The network id of a spawned object, 0 for nullptr or an object never spawned.
NetId NetIdOf(const GameObject* object);

template <class T, class Enable = void>
struct NetTraits;

// Plain values travel as themselves.
template <class T>
struct PlainTraits {
  using Wire = T;
  static T Resolve(const NetworkManager*, const Wire& v) { return v; }
};

template <>
struct NetTraits<bool> : PlainTraits<bool> {
  static std::string Name() { return "bool"; }
  static void Write(NetWriter& w, bool v) { w.WriteBool(v); }
  static bool Read(NetReader& r) { return r.ReadBool(); }
};
template <>
struct NetTraits<std::int32_t> : PlainTraits<std::int32_t> {
  static std::string Name() { return "int32"; }
  static void Write(NetWriter& w, std::int32_t v) { w.WriteI32(v); }
  static std::int32_t Read(NetReader& r) { return r.ReadI32(); }
};
template <>
struct NetTraits<std::uint32_t> : PlainTraits<std::uint32_t> {
  static std::string Name() { return "uint32"; }
  static void Write(NetWriter& w, std::uint32_t v) { w.WriteU32(v); }
  static std::uint32_t Read(NetReader& r) { return r.ReadU32(); }
};
template <>
struct NetTraits<float> : PlainTraits<float> {
  static std::string Name() { return "float32"; }
  static void Write(NetWriter& w, float v) { w.WriteF32(v); }
  static float Read(NetReader& r) { return r.ReadF32(); }
};
template <>
struct NetTraits<double> : PlainTraits<double> {
  static std::string Name() { return "float64"; }
  static void Write(NetWriter& w, double v) { w.WriteF64(v); }
  static double Read(NetReader& r) { return r.ReadF64(); }
};
template <>
struct NetTraits<std::string> : PlainTraits<std::string> {
  static std::string Name() { return "text"; }
  static void Write(NetWriter& w, const std::string& v) { w.WriteText(v); }
  static std::string Read(NetReader& r) { return r.ReadText(); }
};
template <>
struct NetTraits<Vec2> : PlainTraits<Vec2> {
  static std::string Name() { return "vec2"; }
  static void Write(NetWriter& w, const Vec2& v) {
    w.WriteF32(v.x);
    w.WriteF32(v.y);
  }
  static Vec2 Read(NetReader& r) {
    Vec2 v;
    v.x = r.ReadF32();
    v.y = r.ReadF32();
    return v;
  }
};
template <>
struct NetTraits<Vec3> : PlainTraits<Vec3> {
  static std::string Name() { return "vec3"; }
  static void Write(NetWriter& w, const Vec3& v) {
    w.WriteF32(v.x);
    w.WriteF32(v.y);
    w.WriteF32(v.z);
  }
  static Vec3 Read(NetReader& r) {
    Vec3 v;
    v.x = r.ReadF32();
    v.y = r.ReadF32();
    v.z = r.ReadF32();
    return v;
  }
};
template <>
struct NetTraits<std::vector<std::string>> : PlainTraits<std::vector<std::string>> {
  static std::string Name() { return "textlist"; }
  static void Write(NetWriter& w, const std::vector<std::string>& v) {
    w.WriteVarU32(static_cast<std::uint32_t>(v.size()));
    for (const auto& s : v) w.WriteText(s);
  }
  static std::vector<std::string> Read(NetReader& r) {
    std::vector<std::string> out;
    const std::uint32_t n = r.ReadVarU32();
    if (n > kMaxListEntries) {
      r.Fail();
      return out;
    }
    out.reserve(n);
    for (std::uint32_t i = 0; i < n && r.ok(); ++i) out.push_back(r.ReadText());
    if (!r.ok()) out.clear();
    return out;
  }
};

// A closed set of values: an enum whose values run from `first` to `last`
// without gaps, declared next to the code that sends it:
//
//   template <> struct engine::net::NetEnum<Perk> {
//     static constexpr Perk first = Perk::None, last = Perk::Martyrdom;
//   };
//
// The set's bounds take part in the signature name, so widening it changes
// the protocol fingerprint.
template <class E>
struct NetEnum;

template <class E>
concept DeclaredNetEnum = std::is_enum_v<E> && requires {
  { NetEnum<E>::first } -> std::convertible_to<E>;
  { NetEnum<E>::last } -> std::convertible_to<E>;
};

// Whether an int32 is a value of the declared enum E.
template <DeclaredNetEnum E>
constexpr bool InNetEnum(std::int32_t v) {
  return v >= static_cast<std::int32_t>(NetEnum<E>::first) && v <= static_cast<std::int32_t>(NetEnum<E>::last);
}

template <DeclaredNetEnum E>
struct NetTraits<E> : PlainTraits<E> {
  static_assert(std::is_same_v<std::underlying_type_t<E>, std::int32_t>, "closed-set enums travel as int32");
  static std::string Name() {
    return NetClassName(typeid(E)) + "[" + std::to_string(static_cast<std::int32_t>(NetEnum<E>::first)) + ".." +
           std::to_string(static_cast<std::int32_t>(NetEnum<E>::last)) + "]";
  }
  static void Write(NetWriter& w, E v) { w.WriteI32(static_cast<std::int32_t>(v)); }
  static E Read(NetReader& r) {
    const std::int32_t v = r.ReadI32();
    if (!InNetEnum<E>(v)) {
      r.Fail();
      return NetEnum<E>::first;
    }
    return static_cast<E>(v);
  }
};

// An int32 with a closed range [Lo, Hi] (a loadout slot number). It reads
// and converts like a plain int32.
template <std::int32_t Lo, std::int32_t Hi>
struct BoundedInt {
  static_assert(Lo <= Hi);
  std::int32_t value = Lo;
  constexpr BoundedInt() = default;
  constexpr BoundedInt(std::int32_t v) : value(v) {}  // NOLINT: converts like the int it is
  constexpr operator std::int32_t() const { return value; }  // NOLINT
  static constexpr bool Contains(std::int32_t v) { return v >= Lo && v <= Hi; }
};

template <std::int32_t Lo, std::int32_t Hi>
struct NetTraits<BoundedInt<Lo, Hi>> : PlainTraits<BoundedInt<Lo, Hi>> {
  static std::string Name() { return "int32[" + std::to_string(Lo) + ".." + std::to_string(Hi) + "]"; }
  static void Write(NetWriter& w, BoundedInt<Lo, Hi> v) { w.WriteI32(v.value); }
  static BoundedInt<Lo, Hi> Read(NetReader& r) {
    const std::int32_t v = r.ReadI32();
    if (!BoundedInt<Lo, Hi>::Contains(v)) {
      r.Fail();
      return {};
    }
    return {v};
  }
};

// The signature name of a reference to T, "ref<game::TankController>". It
// names T through a pointer type, so T may still be incomplete.
template <class T>
std::string RefName() {
  std::string pointer = NetClassName(typeid(T*));
  if (!pointer.empty() && pointer.back() == '*') pointer.pop_back();
  return "ref<" + pointer + ">";
}

// References travel as network ids and resolve on the receiver.
template <class T>
struct NetTraits<T*, std::enable_if_t<std::is_base_of_v<Component, T>>> {
  using Wire = NetId;
  static std::string Name() { return RefName<T>(); }
  static void Write(NetWriter& w, const T* p) { w.WriteU32(NetIdOf(p ? &p->gameObject() : nullptr)); }
  static NetId Read(NetReader& r) { return r.ReadU32(); }
  static T* Resolve(const NetworkManager* m, NetId id) {
    GameObject* o = ResolveGameObject(m, id);
    return o ? o->GetComponent<T>() : nullptr;
  }
};
template <>
struct NetTraits<GameObject*> {
  using Wire = NetId;
  static std::string Name() { return "ref<object>"; }
  static void Write(NetWriter& w, const GameObject* p) { w.WriteU32(NetIdOf(p)); }
  static NetId Read(NetReader& r) { return r.ReadU32(); }
  static GameObject* Resolve(const NetworkManager* m, NetId id) { return ResolveGameObject(m, id); }
};

}  // namespace engine::net
