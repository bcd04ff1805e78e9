/*
 * Parses an MS-NRBF byte stream into an NrbfGraph in one forward pass. Parse checks the header and
 * then reads records until the end marker; classes and arrays read their contents through
 * ReadValue, which recurses for nested objects. Nested objects are stored flat in the graph and
 * their holders keep references. Libraries and references may be named before they are defined, so
 * Finish settles them once the whole stream has been read. The first failure stops the parse, and
 * the caller's graph is replaced only on success.
 */
#include "engine/serial/NrbfReader.h"

#include <map>
#include <vector>

#include "engine/core/FileBytes.h"
#include "engine/serial/ByteReader.h"

namespace engine::serial {
namespace {

// Bounds the recursion between ReadValue and ReadObjectRecord, and so the stack use. Top-level
// objects are at depth 0; depth 64 is still accepted and 65 fails.
constexpr int kMaxDepth = 64;
constexpr int kMaxRank = 32;

// A library id met before its library record. The metadata is held as non-const here, so filling
// in the name in Finish also reaches the objects that already share it through const pointers.
struct PendingLibrary {
  std::shared_ptr<ClassMetadata> meta;
  int member;  // -1: the class itself
  std::int32_t libraryId;
};

class Parser {
 public:
  explicit Parser(std::span<const std::uint8_t> bytes) : r_(bytes), slotBudget_(SlotBudget(bytes.size())) {}

  // Element slots a stream may fill: a fixed allowance (a cleared list keeps
  // its capacity, written as one null run) plus a few per byte.
  static std::size_t SlotBudget(std::size_t bytes) { return 16 * bytes + 65536; }

  bool Run(NrbfGraph& out, std::string* error) {
    const bool ok = Parse();
    if (!ok) {
      // Reads past the end only mark the reader as failed and leave no message, so an empty error_
      // means the data ran out.
      if (error) *error = error_.empty() ? "unexpected end of data at byte " + std::to_string(r_.position()) : error_;
      return false;
    }
    out = std::move(graph_);
    return true;
  }

 private:
  // Keeps the first message, which is closest to the cause, and fails the reader too, so that
  // later ok() checks stop the parse. The position is taken before the reader is failed.
  bool Fail(std::string message) {
    if (error_.empty()) error_ = std::move(message) + " at byte " + std::to_string(r_.position());
    r_.Fail();
    return false;
  }
  bool ok() const { return !r_.failed(); }

  // Failing reads are checked in groups: the header fields are read first and only used after one
  // ok() test. A stream that ends without its end marker fails on the next type byte, and bytes
  // after the marker are not looked at.
  bool Parse() {
    if (r_.U8() != static_cast<std::uint8_t>(RecordType::SerializedStreamHeader))
      return Fail("stream does not start with a serialisation header");
    graph_.rootId = r_.I32();
    r_.I32();  // header id
    const std::int32_t major = r_.I32();
    const std::int32_t minor = r_.I32();
    if (!ok()) return false;
    if (major != 1 || minor != 0) return Fail("unsupported format version");
    for (;;) {
      const std::uint8_t rt = r_.U8();
      if (!ok()) return false;
      if (rt == static_cast<std::uint8_t>(RecordType::MessageEnd)) break;
      if (rt == static_cast<std::uint8_t>(RecordType::BinaryLibrary)) {
        if (!ReadLibrary()) return false;
        continue;
      }
      if (!IsObjectRecord(rt)) return Fail("record type " + std::to_string(rt) + " where an object was expected");
      if (!ReadObjectRecord(rt, false, 0)) return false;
    }
    return Finish();
  }

  // Must let through exactly the types that ReadObjectRecord has cases for; others are turned away
  // by the callers with their own message.
  static bool IsObjectRecord(std::uint8_t rt) {
    return (rt >= 1 && rt <= 7) || (rt >= 15 && rt <= 17);
  }

  // Runs after the end marker, when all libraries and objects are known. Once it succeeds, the
  // root exists and every reference in the graph's objects leads to an object, so forward and
  // circular references are fine but dangling ones are not.
  bool Finish() {
    for (auto& p : pending_) {
      auto it = libraries_.find(p.libraryId);
      if (it == libraries_.end()) return Fail("class refers to unknown library " + std::to_string(p.libraryId));
      if (p.member < 0) {
        p.meta->library = it->second;
      } else {
        p.meta->members[static_cast<std::size_t>(p.member)].type.library = it->second;
      }
    }
    if (!graph_.Root()) return Fail("root object " + std::to_string(graph_.rootId) + " is missing");
    for (const auto& [id, obj] : graph_.objects())
      for (const Value& v : obj.values)
        if (v.isReference() && !graph_.Get(v.ref))
          return Fail("object " + std::to_string(id) + " refers to missing object " + std::to_string(v.ref));
    return true;
  }

  bool ReadLibrary() {
    const std::int32_t id = r_.I32();
    std::string name = r_.LengthPrefixedString();
    if (!ok()) return false;
    if (!libraries_.emplace(id, std::move(name)).second) return Fail("duplicate library id " + std::to_string(id));
    return true;
  }

  bool AddObject(Object obj) {
    const std::int32_t id = obj.id;
    if (!graph_.Add(std::move(obj))) return Fail("duplicate object id " + std::to_string(id));
    return true;
  }

  // Comparing before subtracting keeps the unsigned budget from wrapping around. Slots are never
  // given back, so the limit holds for the stream as a whole.
  bool Charge(std::size_t slots) {
    if (slots > slotBudget_) return Fail("more array elements than the data can hold");
    slotBudget_ -= slots;
    return true;
  }

  // A class, string or array record; sets *id to its object id.
  bool ReadObjectRecord(std::uint8_t rt, bool inlined, int depth, std::int32_t* id = nullptr) {
    if (depth > kMaxDepth) return Fail("objects nested too deeply");
    switch (static_cast<RecordType>(rt)) {
      case RecordType::ClassWithId:
      case RecordType::SystemClassWithMembers:
      case RecordType::ClassWithMembers:
      case RecordType::SystemClassWithMembersAndTypes:
      case RecordType::ClassWithMembersAndTypes:
        return ReadClass(static_cast<RecordType>(rt), inlined, depth, id);
      case RecordType::BinaryObjectString: {
        Object o;
        o.kind = ObjectKind::String;
        o.id = r_.I32();
        o.text = r_.LengthPrefixedString();
        if (!ok()) return false;
        // The id is handed out before the object is moved into the graph.
        if (id) *id = o.id;
        return AddObject(std::move(o));
      }
      case RecordType::BinaryArray:
      case RecordType::ArraySinglePrimitive:
      case RecordType::ArraySingleObject:
      case RecordType::ArraySingleString:
        return ReadArray(static_cast<RecordType>(rt), inlined, depth, id);
      default:
        return Fail("record type " + std::to_string(rt) + " where an object was expected");
    }
  }

  bool ReadClassInfo(ClassMetadata& meta, std::int32_t& objectId) {
    objectId = r_.I32();
    meta.name = r_.LengthPrefixedString();
    const std::int32_t count = r_.I32();
    if (!ok()) return false;
    // Each member name takes at least its length byte, so a count above the remaining bytes cannot
    // be right. The test comes before resize, which would otherwise allocate whatever the stream
    // asks for.
    if (count < 0 || static_cast<std::size_t>(count) > r_.remaining()) return Fail("bad member count");
    meta.members.resize(static_cast<std::size_t>(count));
    for (auto& m : meta.members) m.name = r_.LengthPrefixedString();
    return ok();
  }

  bool ReadPrimitiveType(PrimitiveType& out) {
    const std::uint8_t t = r_.U8();
    if (!ok()) return false;
    const auto pt = static_cast<PrimitiveType>(t);
    // Char and Decimal have no fixed size but are valid; any other type of size 0 is refused.
    if (PrimitiveSize(pt) == 0 && pt != PrimitiveType::Char && pt != PrimitiveType::Decimal)
      return Fail("bad primitive type " + std::to_string(t));
    out = pt;
    return true;
  }

  // Reads what follows a type byte for the types that need more. Array elements pass a null meta:
  // with no metadata to patch later, their library must already be known, whereas a class member
  // can wait in pending_ under its index.
  bool ReadTypeInfoExtra(TypeInfo& t, const std::shared_ptr<ClassMetadata>& meta, int member) {
    switch (t.type) {
      case BinaryType::Primitive:
      case BinaryType::PrimitiveArray:
        return ReadPrimitiveType(t.primitive);
      case BinaryType::SystemClass:
        t.className = r_.LengthPrefixedString();
        return ok();
      case BinaryType::Class: {
        t.className = r_.LengthPrefixedString();
        const std::int32_t lib = r_.I32();
        if (!ok()) return false;
        if (auto it = libraries_.find(lib); it != libraries_.end()) {
          t.library = it->second;
        } else if (meta) {
          pending_.push_back({meta, member, lib});
        } else {
          return Fail("element type refers to unknown library " + std::to_string(lib));
        }
        return true;
      }
      default:
        return true;
    }
  }

  // Needs two passes because the stream holds all type bytes first and the extra data after them.
  // For an Int32 and a string member that is two type bytes, then one primitive type byte for the
  // Int32.
  bool ReadMemberTypes(const std::shared_ptr<ClassMetadata>& meta) {
    for (auto& m : meta->members) {
      const std::uint8_t b = r_.U8();
      if (!ok()) return false;
      if (b > static_cast<std::uint8_t>(BinaryType::PrimitiveArray)) return Fail("bad member type " + std::to_string(b));
      m.type.type = static_cast<BinaryType>(b);
    }
    for (std::size_t i = 0; i < meta->members.size(); ++i)
      if (!ReadTypeInfoExtra(meta->members[i].type, meta, static_cast<int>(i))) return false;
    return true;
  }

  bool SetLibrary(const std::shared_ptr<ClassMetadata>& meta) {
    const std::int32_t lib = r_.I32();
    if (!ok()) return false;
    if (auto it = libraries_.find(lib); it != libraries_.end()) {
      meta->library = it->second;
    } else {
      pending_.push_back({meta, -1, lib});
    }
    return true;
  }

  // Reads a class record and its member values. ClassWithId brings only its own id and the id of
  // an earlier object whose metadata it reuses; the other records define names, then types if any,
  // then the library id, and must be read in that order.
  bool ReadClass(RecordType rt, bool inlined, int depth, std::int32_t* idOut) {
    Object obj;
    obj.kind = ObjectKind::Class;
    obj.inlined = inlined;
    std::shared_ptr<const ClassMetadata> meta;
    if (rt == RecordType::ClassWithId) {
      obj.id = r_.I32();
      const std::int32_t metadataId = r_.I32();
      if (!ok()) return false;
      auto it = metadata_.find(metadataId);
      if (it == metadata_.end()) return Fail("class refers to unknown metadata " + std::to_string(metadataId));
      meta = it->second;
    } else {
      auto m = std::make_shared<ClassMetadata>();
      if (!ReadClassInfo(*m, obj.id)) return false;
      m->hasTypes = rt == RecordType::SystemClassWithMembersAndTypes || rt == RecordType::ClassWithMembersAndTypes;
      if (m->hasTypes && !ReadMemberTypes(m)) return false;
      if ((rt == RecordType::ClassWithMembers || rt == RecordType::ClassWithMembersAndTypes) && !SetLibrary(m))
        return false;
      meta = m;
    }
    // Registered before the members are read, since a nested object may reuse this metadata, as a
    // linked node holding another node does. An object that reused metadata is registered as well,
    // so later records can name either id.
    metadata_[obj.id] = meta;
    obj.cls = meta;
    if (!Charge(meta->members.size())) return false;
    obj.values.reserve(meta->members.size());
    for (const auto& m : meta->members) {
      Value v;
      // A member declared as primitive is stored as bare data with no record type byte. Without
      // declared types even a number arrives as a record of its own, which ReadValue handles.
      if (meta->hasTypes && m.type.type == BinaryType::Primitive) {
        if (!ReadPrimitive(m.type.primitive, v)) return false;
      } else if (!ReadValue(depth, v)) {
        return false;
      }
      obj.values.push_back(std::move(v));
    }
    if (idOut) *idOut = obj.id;
    // Added only after its members, so nested objects enter the graph first. A member that points
    // back to this object is therefore not resolvable until Finish.
    return AddObject(std::move(obj));
  }

  // Char and Decimal are kept as text, everything else as raw bits of the type's size.
  bool ReadPrimitive(PrimitiveType type, Value& v) {
    v.kind = Value::Kind::Primitive;
    v.type = type;
    if (type == PrimitiveType::Char) {
      v.text = r_.Utf8Char();
    } else if (type == PrimitiveType::Decimal) {
      v.text = r_.LengthPrefixedString();
    } else {
      const int size = PrimitiveSize(type);
      if (size == 0) return Fail("bad primitive type");
      v.bits = r_.Bits(size);
    }
    return ok();
  }

  // One member value or array element record (not a null run).
  bool ReadValue(int depth, Value& v, std::uint8_t rt = 0xFF) {
    if (rt == 0xFF) rt = r_.U8();
    // Library records may stand in front of a value; they are stored and the type byte after them
    // is taken instead.
    while (ok() && rt == static_cast<std::uint8_t>(RecordType::BinaryLibrary)) {
      if (!ReadLibrary()) return false;
      rt = r_.U8();
    }
    if (!ok()) return false;
    switch (static_cast<RecordType>(rt)) {
      case RecordType::ObjectNull:
        v = Value::Null();
        return true;
      case RecordType::MemberReference:
        v = Value::Reference(r_.I32());
        return ok();
      case RecordType::MemberPrimitiveTyped: {
        PrimitiveType t;
        return ReadPrimitiveType(t) && ReadPrimitive(t, v);
      }
      default: {
        // Null runs end up here too, because a single member cannot take more than one value; only
        // ReadElements accepts them.
        if (!IsObjectRecord(rt)) return Fail("record type " + std::to_string(rt) + " where a value was expected");
        std::int32_t id = 0;
        // A nested object is marked as inlined and goes into the graph under its own id, and the
        // value becomes a plain reference to it.
        if (!ReadObjectRecord(rt, true, depth + 1, &id)) return false;
        v = Value::Reference(id);
        return true;
      }
    }
  }

  // Fills out until it has total elements, where one record may stand for many. A string list with
  // three items and a capacity of 8 is three strings and a null run of 5.
  bool ReadElements(std::size_t total, int depth, std::vector<Value>& out) {
    while (out.size() < total) {
      const std::uint8_t rt = r_.U8();
      if (!ok()) return false;
      std::int64_t nulls = 0;
      if (rt == static_cast<std::uint8_t>(RecordType::ObjectNullMultiple256)) {
        nulls = r_.U8();
      } else if (rt == static_cast<std::uint8_t>(RecordType::ObjectNullMultiple)) {
        nulls = r_.I32();
      }
      if (!ok()) return false;
      if (rt == static_cast<std::uint8_t>(RecordType::ObjectNullMultiple256) ||
          rt == static_cast<std::uint8_t>(RecordType::ObjectNullMultiple)) {
        // A run must be at least 1 and fit in what is left: after three of eight elements, 5
        // passes and 6 fails. Testing for less than 1 first keeps negative counts away from the
        // unsigned cast.
        if (nulls < 1 || static_cast<std::uint64_t>(nulls) > total - out.size()) return Fail("bad null run");
        if (!Charge(static_cast<std::size_t>(nulls))) return false;
        out.resize(out.size() + static_cast<std::size_t>(nulls));
        continue;
      }
      if (!Charge(1)) return false;
      Value v;
      if (!ReadValue(depth, v, rt)) return false;
      out.push_back(std::move(v));
    }
    return true;
  }

  // Primitive elements are packed without type bytes, so the length can be checked against the
  // data before reserving memory.
  bool ReadPrimitiveElements(std::size_t total, PrimitiveType type, std::vector<Value>& out) {
    const int size = PrimitiveSize(type);
    // Every element takes at least one byte (fixed-size ones their size).
    const std::size_t perElement = size > 0 ? static_cast<std::size_t>(size) : 1;
    // Dividing avoids the overflow that multiplying total by the size could cause. With 399 bytes
    // left, 100 Int32 values fail, as 399 / 4 is 99.
    if (total > r_.remaining() / perElement) return Fail("array longer than the data");
    if (!Charge(total)) return false;
    out.reserve(total);
    for (std::size_t i = 0; i < total; ++i) {
      Value v;
      if (!ReadPrimitive(type, v)) return false;
      out.push_back(std::move(v));
    }
    return true;
  }

  bool ReadLength(std::int32_t& length) {
    length = r_.I32();
    if (!ok()) return false;
    if (length < 0) return Fail("negative array length");
    return true;
  }

  // Reads the shape first, then all elements into one flat list. BinaryArray spells out its rank,
  // lengths and element type; the single-dimension records have one length and an element type
  // that follows from the record, with one more byte for primitives.
  bool ReadArray(RecordType rt, bool inlined, int depth, std::int32_t* idOut) {
    Object obj;
    obj.kind = ObjectKind::Array;
    obj.inlined = inlined;
    obj.id = r_.I32();
    obj.array.record = rt;
    std::size_t total = 0;
    if (rt == RecordType::BinaryArray) {
      obj.array.arrayType = r_.U8();
      const std::int32_t rank = r_.I32();
      if (!ok()) return false;
      if (obj.array.arrayType > 5) return Fail("bad array type");
      if (rank < 1 || rank > kMaxRank) return Fail("bad array rank");
      total = 1;
      for (std::int32_t i = 0; i < rank; ++i) {
        std::int32_t len;
        if (!ReadLength(len)) return false;
        obj.array.lengths.push_back(len);
        total *= static_cast<std::size_t>(len);
        // Checked after each dimension, so the product cannot keep growing. Lengths 2 and 3 make 6
        // elements; 300 by 300 makes 90,000 and fails for a 1,000-byte stream. Slots are charged
        // later, as elements are read.
        if (total > slotBudget_) return Fail("more array elements than the data can hold");
      }
      // Only these array types carry lower bounds, one for each dimension. A failed read is caught
      // by the ok() test after the element type.
      if (obj.array.arrayType >= 3)
        for (std::int32_t i = 0; i < rank; ++i) obj.array.lowerBounds.push_back(r_.I32());
      const std::uint8_t et = r_.U8();
      if (!ok()) return false;
      if (et > static_cast<std::uint8_t>(BinaryType::PrimitiveArray)) return Fail("bad array element type");
      obj.array.element.type = static_cast<BinaryType>(et);
      if (!ReadTypeInfoExtra(obj.array.element, nullptr, 0)) return false;
    } else {
      std::int32_t len;
      if (!ReadLength(len)) return false;
      obj.array.lengths.push_back(len);
      total = static_cast<std::size_t>(len);
      if (rt == RecordType::ArraySinglePrimitive) {
        obj.array.element.type = BinaryType::Primitive;
        if (!ReadPrimitiveType(obj.array.element.primitive)) return false;
      } else {
        obj.array.element.type = rt == RecordType::ArraySingleString ? BinaryType::String : BinaryType::Object;
      }
    }
    // Only plain primitive elements are packed. An array whose elements are primitive arrays goes
    // through ReadElements, since each element is a record.
    const bool read = obj.array.element.type == BinaryType::Primitive
                          ? ReadPrimitiveElements(total, obj.array.element.primitive, obj.values)
                          : ReadElements(total, depth, obj.values);
    if (!read) return false;
    if (idOut) *idOut = obj.id;
    return AddObject(std::move(obj));
  }

  ByteReader r_;
  std::size_t slotBudget_;
  NrbfGraph graph_;
  std::map<std::int32_t, std::string> libraries_;
  // Keyed by the id of the object whose record defined or reused the metadata, not by class name.
  std::map<std::int32_t, std::shared_ptr<const ClassMetadata>> metadata_;
  std::vector<PendingLibrary> pending_;
  std::string error_;
};

}  // namespace

// Each call has its own Parser, so ids, libraries and the slot budget do not carry over between
// streams.
bool NrbfReader::Read(std::span<const std::uint8_t> bytes, NrbfGraph& out, std::string* error) {
  Parser p(bytes);
  return p.Run(out, error);
}

bool NrbfReader::ReadFile(const std::string& path, NrbfGraph& out, std::string* error) {
  std::vector<std::uint8_t> bytes;
  // A file that cannot be read, or goes beyond the limit passed here, returns before out is
  // touched.
  if (!FileBytes::Read(path, kMaxFileBytes, bytes, error)) return false;
  return Read(bytes, out, error);
}

}  // namespace engine::serial
