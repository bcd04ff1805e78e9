/*
 * Describes .NET types and turns them into the two forms the serialiser needs: names for generic
 * arguments and TypeInfo records for members. The factory functions set the kind, which then
 * decides which other fields count. Names are built recursively, as GenericName asks each argument
 * for its qualified name and ListOf stores the result as a finished name, so lists can themselves
 * be arguments.
 */
#include "engine/serial/NetType.h"

namespace engine::serial {
namespace {

// Values without a case, such as None, come out as System.Object.
const char* PrimitiveName(PrimitiveType p) {
  switch (p) {
    case PrimitiveType::Boolean: return "System.Boolean";
    case PrimitiveType::Byte: return "System.Byte";
    case PrimitiveType::Char: return "System.Char";
    case PrimitiveType::Decimal: return "System.Decimal";
    case PrimitiveType::Double: return "System.Double";
    case PrimitiveType::Int16: return "System.Int16";
    case PrimitiveType::Int32: return "System.Int32";
    case PrimitiveType::Int64: return "System.Int64";
    case PrimitiveType::SByte: return "System.SByte";
    case PrimitiveType::Single: return "System.Single";
    case PrimitiveType::TimeSpan: return "System.TimeSpan";
    case PrimitiveType::DateTime: return "System.DateTime";
    case PrimitiveType::UInt16: return "System.UInt16";
    case PrimitiveType::UInt32: return "System.UInt32";
    case PrimitiveType::UInt64: return "System.UInt64";
    default: return "System.Object";
  }
}

}  // namespace

NetType NetType::Of(PrimitiveType p) {
  NetType t;
  t.kind = Kind::Primitive;
  t.primitive = p;
  return t;
}

NetType NetType::String() {
  NetType t;
  t.kind = Kind::String;
  t.primitive = PrimitiveType::None;
  return t;
}

// The item type survives only inside the name; no separate field keeps it.
NetType NetType::ListOf(const NetType& item) {
  NetType t;
  t.kind = Kind::SystemClass;
  t.primitive = PrimitiveType::None;
  t.name = GenericName("System.Collections.Generic.List`1", {item});
  return t;
}

NetType NetType::UserClass(std::string name, std::string library) {
  NetType t;
  t.kind = Kind::Class;
  t.primitive = PrimitiveType::None;
  t.name = std::move(name);
  t.library = std::move(library);
  return t;
}

std::string NetType::TypeName() const {
  switch (kind) {
    case Kind::Primitive: return PrimitiveName(primitive);
    case Kind::String: return "System.String";
    default: return name;
  }
}

// Built with append: GCC 12 reports a false -Wrestrict on chained string
// concatenation at -O3.
std::string NetType::QualifiedName() const {
  // Only a user class brings its own library; primitives, strings and system classes are named
  // with the runtime library.
  std::string s = TypeName();
  s.append(", ");
  s.append(kind == Kind::Class ? library : std::string(kRuntimeLibrary));
  return s;
}

// Only fields that the kind uses are filled; a system class gets no library, as its record carries
// just the class name.
TypeInfo NetType::Member() const {
  TypeInfo t;
  switch (kind) {
    case Kind::Primitive:
      t.type = BinaryType::Primitive;
      t.primitive = primitive;
      break;
    case Kind::String:
      t.type = BinaryType::String;
      break;
    case Kind::SystemClass:
      t.type = BinaryType::SystemClass;
      t.className = name;
      break;
    case Kind::Class:
      t.type = BinaryType::Class;
      t.className = name;
      t.library = library;
      break;
  }
  return t;
}

// Each argument has its own brackets inside an outer pair, because the library part contains
// commas itself. Int32 and String give Name[[System.Int32, library],[System.String, library]].
std::string NetType::GenericName(const std::string& generic, const std::vector<NetType>& args) {
  std::string s = generic;
  s.push_back('[');
  for (std::size_t i = 0; i < args.size(); ++i) {
    if (i) s.push_back(',');
    s.push_back('[');
    s.append(args[i].QualifiedName());
    s.push_back(']');
  }
  s.push_back(']');
  return s;
}

}  // namespace engine::serial
