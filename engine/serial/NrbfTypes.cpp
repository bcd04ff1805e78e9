/*
 * Packs fixed-size primitives into one 64-bit field beside a type tag, and turns those bits back
 * into numbers on request. The As functions look only at the tag and never at kind, so callers
 * need isInteger or isReal to tell them first that the value really is a number of that sort.
 */
#include "engine/serial/NrbfTypes.h"

#include <cstring>

namespace engine::serial {

int PrimitiveSize(PrimitiveType type) {
  switch (type) {
    case PrimitiveType::Boolean:
    case PrimitiveType::Byte:
    case PrimitiveType::SByte:
      return 1;
    case PrimitiveType::Int16:
    case PrimitiveType::UInt16:
      return 2;
    case PrimitiveType::Int32:
    case PrimitiveType::UInt32:
    case PrimitiveType::Single:
      return 4;
    case PrimitiveType::Int64:
    case PrimitiveType::UInt64:
    case PrimitiveType::Double:
    case PrimitiveType::TimeSpan:
    case PrimitiveType::DateTime:
      return 8;
    default:
      return 0;
  }
}

Value Value::Reference(std::int32_t id) {
  Value v;
  v.kind = Kind::Reference;
  v.ref = id;
  return v;
}

Value Value::Primitive(PrimitiveType type, std::uint64_t bits) {
  Value v;
  v.kind = Kind::Primitive;
  v.type = type;
  v.bits = bits;
  return v;
}

Value Value::Int32(std::int32_t x) {
  // The cast through 32 bits zero-extends: -1 is held as 0x00000000FFFFFFFF. Equality compares the
  // raw bits, so every producer of an Int32 has to use this same form.
  return Primitive(PrimitiveType::Int32, static_cast<std::uint32_t>(x));
}

Value Value::Int64(std::int64_t x) {
  return Primitive(PrimitiveType::Int64, static_cast<std::uint64_t>(x));
}

Value Value::Float(float x) {
  std::uint32_t b;
  std::memcpy(&b, &x, 4);
  return Primitive(PrimitiveType::Single, b);
}

Value Value::Double(double x) {
  std::uint64_t b;
  std::memcpy(&b, &x, 8);
  return Primitive(PrimitiveType::Double, b);
}

Value Value::Bool(bool x) { return Primitive(PrimitiveType::Boolean, x ? 1 : 0); }

bool Value::isInteger() const {
  if (kind != Kind::Primitive) return false;
  switch (type) {
    case PrimitiveType::Byte:
    case PrimitiveType::SByte:
    case PrimitiveType::Int16:
    case PrimitiveType::UInt16:
    case PrimitiveType::Int32:
    case PrimitiveType::UInt32:
    case PrimitiveType::Int64:
    case PrimitiveType::UInt64:
      return true;
    default:
      return false;
  }
}

bool Value::isReal() const {
  return kind == Kind::Primitive && (type == PrimitiveType::Single || type == PrimitiveType::Double);
}

// Narrowing to the signed type restores the sign that zero-extended storage drops: SByte bits 0xFE
// come out as -2. Unsigned types need no such step, but a UInt64 above the int64 maximum turns
// negative here.
std::int64_t Value::AsInteger() const {
  switch (type) {
    case PrimitiveType::SByte:
      return static_cast<std::int8_t>(bits);
    case PrimitiveType::Int16:
      return static_cast<std::int16_t>(bits);
    case PrimitiveType::Int32:
      return static_cast<std::int32_t>(bits);
    default:
      return static_cast<std::int64_t>(bits);
  }
}

double Value::AsReal() const {
  // AsReal and AsFloat call each other only for the other's type, so the pair cannot loop.
  if (type == PrimitiveType::Single) return AsFloat();
  double d;
  std::memcpy(&d, &bits, 8);
  return d;
}

float Value::AsFloat() const {
  if (type == PrimitiveType::Double) return static_cast<float>(AsReal());
  const auto b = static_cast<std::uint32_t>(bits);
  float f;
  std::memcpy(&f, &b, 4);
  return f;
}

// Linear search; the first of several equal names wins, and -1 means there is none.
int ClassMetadata::MemberIndex(std::string_view member) const {
  for (std::size_t i = 0; i < members.size(); ++i)
    if (members[i].name == member) return static_cast<int>(i);
  return -1;
}

}  // namespace engine::serial
