#pragma once
// A type as the platform's serialiser names it: the element, key and value
// types of the generic dictionaries and lists the save files hold.
#include <string>

#include "engine/serial/NrbfTypes.h"

namespace engine::serial {

// The runtime library's name as current runtimes write it.
inline constexpr const char* kRuntimeLibrary =
    "mscorlib, Version=4.0.0.0, Culture=neutral, PublicKeyToken=b77a5c561934e089";

struct NetType {
  enum class Kind { Primitive, String, SystemClass, Class };
  Kind kind = Kind::Primitive;
  PrimitiveType primitive = PrimitiveType::Int32;
  std::string name;     // SystemClass and Class: the full type name
  std::string library;  // Class: its library

  static NetType Of(PrimitiveType p);
  static NetType String();
  static NetType ListOf(const NetType& item);
  static NetType UserClass(std::string name, std::string library);

  // The type name without library ("System.Int32", "System.Collections.Generic.List`1[[...]]").
  std::string TypeName() const;
  // "TypeName, Library" as written inside generic argument lists.
  std::string QualifiedName() const;
  // The member type record of a member of this type.
  TypeInfo Member() const;

  static std::string GenericName(const std::string& generic, const std::vector<NetType>& args);
};

}  // namespace engine::serial
