#pragma once
// The object model of an MS-NRBF stream: class instances, strings and arrays
// keyed by object id, with member values that are nulls, primitives or
// references. The reader fills it and the writer serialises it.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace engine::serial {

enum class RecordType : std::uint8_t {
  SerializedStreamHeader = 0,
  ClassWithId = 1,
  SystemClassWithMembers = 2,
  ClassWithMembers = 3,
  SystemClassWithMembersAndTypes = 4,
  ClassWithMembersAndTypes = 5,
  BinaryObjectString = 6,
  BinaryArray = 7,
  MemberPrimitiveTyped = 8,
  MemberReference = 9,
  ObjectNull = 10,
  MessageEnd = 11,
  BinaryLibrary = 12,
  ObjectNullMultiple256 = 13,
  ObjectNullMultiple = 14,
  ArraySinglePrimitive = 15,
  ArraySingleObject = 16,
  ArraySingleString = 17,
};

enum class BinaryType : std::uint8_t {
  Primitive = 0,
  String = 1,
  Object = 2,
  SystemClass = 3,
  Class = 4,
  ObjectArray = 5,
  StringArray = 6,
  PrimitiveArray = 7,
};

enum class PrimitiveType : std::uint8_t {
  None = 0,
  Boolean = 1,
  Byte = 2,
  Char = 3,
  Decimal = 5,
  Double = 6,
  Int16 = 7,
  Int32 = 8,
  Int64 = 9,
  SByte = 10,
  Single = 11,
  TimeSpan = 12,
  DateTime = 13,
  UInt16 = 14,
  UInt32 = 15,
  UInt64 = 16,
};

// Byte size of a fixed-size primitive, or 0 for Char and Decimal (variable)
// and for values that are not primitive types.
int PrimitiveSize(PrimitiveType type);

struct Value {
  enum class Kind : std::uint8_t { Null, Primitive, Reference };
  Kind kind = Kind::Null;
  PrimitiveType type = PrimitiveType::None;
  std::uint64_t bits = 0;  // little-endian payload of fixed-size primitives
  std::string text;        // Char (UTF-8) and Decimal payloads
  std::int32_t ref = 0;    // object id of a reference

  static Value Null() { return {}; }
  static Value Reference(std::int32_t id);
  static Value Int32(std::int32_t v);
  static Value Int64(std::int64_t v);
  static Value Float(float v);
  static Value Double(double v);
  static Value Bool(bool v);
  static Value Primitive(PrimitiveType type, std::uint64_t bits);

  bool isNull() const { return kind == Kind::Null; }
  bool isReference() const { return kind == Kind::Reference; }
  bool isPrimitive() const { return kind == Kind::Primitive; }
  bool isInteger() const;
  bool isReal() const;
  // Integer primitives, sign-extended for signed types.
  std::int64_t AsInteger() const;
  // Single and Double.
  double AsReal() const;
  float AsFloat() const;

  friend bool operator==(const Value&, const Value&) = default;
};

// The declared type of one member (or of an array's elements).
struct TypeInfo {
  BinaryType type = BinaryType::Object;
  PrimitiveType primitive = PrimitiveType::None;  // Primitive, PrimitiveArray
  std::string className;                          // SystemClass, Class
  std::string library;                            // Class: its library's name

  friend bool operator==(const TypeInfo&, const TypeInfo&) = default;
};

struct MemberInfo {
  std::string name;
  TypeInfo type;
  friend bool operator==(const MemberInfo&, const MemberInfo&) = default;
};

struct ClassMetadata {
  std::string name;
  std::string library;   // "" for the runtime's own classes
  bool hasTypes = true;  // false for records that omit member types
  std::vector<MemberInfo> members;

  int MemberIndex(std::string_view member) const;
  friend bool operator==(const ClassMetadata&, const ClassMetadata&) = default;
};

enum class ObjectKind : std::uint8_t { Class, String, Array };

struct ArrayShape {
  RecordType record = RecordType::BinaryArray;  // which array record holds it
  std::uint8_t arrayType = 0;                   // BinaryArray: 0 single, 1 jagged, 2 rectangular, 3-5 with offsets
  std::vector<std::int32_t> lengths;
  std::vector<std::int32_t> lowerBounds;
  TypeInfo element;
};

struct Object {
  ObjectKind kind = ObjectKind::Class;
  std::int32_t id = 0;
  // Written nested in the record that refers to it (value types such as
  // key-value pairs) rather than as a record of its own.
  bool inlined = false;
  std::shared_ptr<const ClassMetadata> cls;  // Class
  std::string text;                          // String
  ArrayShape array;                          // Array
  std::vector<Value> values;                 // member values or array elements
};

}  // namespace engine::serial
