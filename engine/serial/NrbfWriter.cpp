/*
 * Serialises an object graph by walking it from the root with a queue. Run writes the header, then
 * takes objects off the queue; while their members are written, each reference either nests its
 * target on the spot or writes an id and queues the target for later. Objects and libraries draw
 * their ids from one counter, so the order of calls decides the numbers in the stream. A failure
 * deep in the walk only sets error_, which ends the loop in Run. The caller's buffer is replaced
 * only on success.
 */
#include "engine/serial/NrbfWriter.h"

#include <deque>
#include <map>
#include <unordered_map>

#include "engine/serial/ByteWriter.h"

namespace engine::serial {
namespace {

// Nested inline objects recurse, so a cycle among them would never end; this limit turns it into
// an error.
constexpr int kMaxInlineDepth = 64;
// Identity keys: object ids of the graph, and libraries in a range of their own.
constexpr std::int64_t kLibraryKeyBase = std::int64_t{1} << 40;

class Emitter {
 public:
  explicit Emitter(const NrbfGraph& g) : g_(g) {}

  bool Run(std::vector<std::uint8_t>& out, std::string* error) {
    const Object* root = g_.Root();
    if (!root) return Fail("the graph has no root object", error);
    bool isNew;
    // The root is looked up before anything else, so it gets id 1, which the header needs. It also
    // marks the root as seen, so a later reference back to it is not queued again.
    const std::int32_t rootId = Lookup(root->id, isNew);
    w_.U8(static_cast<std::uint8_t>(RecordType::SerializedStreamHeader));
    w_.I32(rootId);
    w_.I32(-1);
    w_.I32(1);
    w_.I32(0);
    queue_.push_back(root->id);
    while (!queue_.empty() && error_.empty()) {
      // The pointer is used unchecked because queued ids come from objects the graph has already
      // returned. Lookup ran before each push, so the id is in ids_ too.
      const Object* obj = g_.Get(queue_.front());
      queue_.pop_front();
      WriteObject(*obj, ids_.at(obj->id), 0);
    }
    if (!error_.empty()) return Fail(error_, error);
    w_.U8(static_cast<std::uint8_t>(RecordType::MessageEnd));
    out = std::move(w_.bytes());
    return true;
  }

 private:
  static bool Fail(const std::string& message, std::string* error) {
    if (error) *error = message;
    return false;
  }

  // Gives a key its id, new or known. Asking for the same key twice in a row leaves the counter
  // alone, but returning to an older key still advances it and so leaves a gap. Looking up A, A,
  // B, A, C from a fresh counter yields 1, 1, 2, 1, 4.
  std::int32_t Lookup(std::int64_t key, bool& isNew) {
    if (hasPrevious_ && key == previousKey_) {
      isNew = false;
      return previousId_;
    }
    std::int32_t id;
    if (auto it = ids_.find(key); it != ids_.end()) {
      id = it->second;
      isNew = false;
    } else {
      id = counter_;
      ids_.emplace(key, id);
      isNew = true;
    }
    ++counter_;
    hasPrevious_ = true;
    previousKey_ = key;
    previousId_ = id;
    return id;
  }

  // Returns the id of a library, writing its BinaryLibrary record at first use; 0 stands for no
  // library. As it may write a whole record, it must be called before the record that mentions the
  // id is begun.
  std::int32_t LibraryId(const std::string& name) {
    if (name.empty()) return 0;
    if (auto it = libraries_.find(name); it != libraries_.end()) return it->second;
    bool isNew;
    // The map grows by one with each library, so its size makes a fresh key, and the base of 2^40
    // lies beyond any 32-bit object id.
    const std::int32_t id = Lookup(kLibraryKeyBase + static_cast<std::int64_t>(libraries_.size()), isNew);
    libraries_.emplace(name, id);
    w_.U8(static_cast<std::uint8_t>(RecordType::BinaryLibrary));
    w_.I32(id);
    w_.LengthPrefixedString(name);
    return id;
  }

  void WriteObject(const Object& obj, std::int32_t id, int depth) {
    switch (obj.kind) {
      case ObjectKind::Class:
        WriteClass(obj, id, depth);
        break;
      case ObjectKind::String:
        w_.U8(static_cast<std::uint8_t>(RecordType::BinaryObjectString));
        w_.I32(id);
        w_.LengthPrefixedString(obj.text);
        break;
      case ObjectKind::Array:
        WriteArray(obj, id, depth);
        break;
    }
  }

  void WriteTypeExtra(const TypeInfo& t, std::int32_t libraryId) {
    switch (t.type) {
      case BinaryType::Primitive:
      case BinaryType::PrimitiveArray:
        w_.U8(static_cast<std::uint8_t>(t.primitive));
        break;
      case BinaryType::SystemClass:
        w_.LengthPrefixedString(t.className);
        break;
      case BinaryType::Class:
        w_.LengthPrefixedString(t.className);
        w_.I32(libraryId);
        break;
      default:
        break;
    }
  }

  void WriteClass(const Object& obj, std::int32_t id, int depth) {
    if (!obj.cls) {
      error_ = "class object " + std::to_string(obj.id) + " has no class";
      return;
    }
    const ClassMetadata& meta = *obj.cls;
    if (obj.values.size() != meta.members.size()) {
      error_ = "class object " + std::to_string(obj.id) + " has the wrong number of values";
      return;
    }
    // All the libraries this class needs are settled here, before its first byte. Left until
    // later, a library record could land in the middle of the class record.
    const std::int32_t libId = LibraryId(meta.library);
    std::vector<std::int32_t> memberLibs(meta.members.size(), 0);
    for (std::size_t i = 0; i < meta.members.size(); ++i)
      if (meta.members[i].type.type == BinaryType::Class) memberLibs[i] = LibraryId(meta.members[i].type.library);

    auto it = layouts_.find(meta.name);
    // The short form is used only if the whole metadata equals what was last written under this
    // name, library and member types included. It points to the object that carried the full
    // layout. A differing layout is written in full and replaces the entry.
    if (it != layouts_.end() && *it->second.meta == meta) {
      w_.U8(static_cast<std::uint8_t>(RecordType::ClassWithId));
      w_.I32(id);
      w_.I32(it->second.id);
    } else {
      // Stored before the members are written, so that a nested object of the same class can
      // already refer to this layout.
      layouts_[meta.name] = {obj.cls, id};
      RecordType rt;
      if (meta.library.empty()) {
        rt = meta.hasTypes ? RecordType::SystemClassWithMembersAndTypes : RecordType::SystemClassWithMembers;
      } else {
        rt = meta.hasTypes ? RecordType::ClassWithMembersAndTypes : RecordType::ClassWithMembers;
      }
      w_.U8(static_cast<std::uint8_t>(rt));
      w_.I32(id);
      w_.LengthPrefixedString(meta.name);
      w_.I32(static_cast<std::int32_t>(meta.members.size()));
      for (const auto& m : meta.members) w_.LengthPrefixedString(m.name);
      if (meta.hasTypes) {
        // Two passes are needed: the type bytes of all members come first, then the extra data of
        // those that have some.
        for (const auto& m : meta.members) w_.U8(static_cast<std::uint8_t>(m.type.type));
        for (std::size_t i = 0; i < meta.members.size(); ++i) WriteTypeExtra(meta.members[i].type, memberLibs[i]);
      }
      if (!meta.library.empty()) w_.I32(libId);
    }
    for (std::size_t i = 0; i < meta.members.size(); ++i) {
      // A member declared primitive is written as bare bytes, since the layout already names its
      // type. Without member types, WriteValue puts a type byte before the payload.
      if (meta.hasTypes && meta.members[i].type.type == BinaryType::Primitive) {
        WriteRaw(obj.values[i], meta.members[i].type.primitive);
      } else {
        WriteValue(obj.values[i], depth);
      }
    }
  }

  void WriteRaw(const Value& v, PrimitiveType type) {
    if (type == PrimitiveType::Char) {
      // A Char has no length prefix, so an empty text still has to yield one byte. The explicit
      // length 1 keeps the zero byte, which a plain literal would lose.
      w_.Raw(v.text.empty() ? std::string_view("\0", 1) : std::string_view(v.text));
    } else if (type == PrimitiveType::Decimal) {
      w_.LengthPrefixedString(v.text.empty() ? "0" : v.text);
    } else {
      w_.Bits(v.bits, PrimitiveSize(type));
    }
  }

  void WriteValue(const Value& v, int depth) {
    if (v.isNull()) {
      w_.U8(static_cast<std::uint8_t>(RecordType::ObjectNull));
      return;
    }
    if (v.isPrimitive()) {
      w_.U8(static_cast<std::uint8_t>(RecordType::MemberPrimitiveTyped));
      w_.U8(static_cast<std::uint8_t>(v.type));
      WriteRaw(v, v.type);
      return;
    }
    const Object* target = g_.Get(v.ref);
    if (!target) {
      error_ = "reference to missing object " + std::to_string(v.ref);
      return;
    }
    if (target->kind == ObjectKind::Class && target->inlined) {
      if (depth >= kMaxInlineDepth) {
        error_ = "inline objects nested too deeply";
        return;
      }
      // An inline object takes its number straight from the counter: at 7 it gets -7 and the next
      // new id is 8. It bypasses Lookup, so it is not remembered, and a second reference to it
      // writes another full copy.
      WriteClass(*target, -(counter_++), depth + 1);
      return;
    }
    bool isNew;
    const std::int32_t id = Lookup(target->id, isNew);
    // A string is written in place the first time, so it never enters the queue from here; later
    // uses fall through to a MemberReference.
    if (target->kind == ObjectKind::String && isNew) {
      WriteObject(*target, id, depth);
      return;
    }
    // Only the first reference queues the target, so each object is written once, after those
    // queued before it.
    if (isNew) queue_.push_back(target->id);
    w_.U8(static_cast<std::uint8_t>(RecordType::MemberReference));
    w_.I32(id);
  }

  // Writes array elements, holding back nulls until a run ends. One null becomes a plain
  // ObjectNull, 3 become a record with a one-byte count, and 300 need the four-byte count, since
  // 255 is the most a byte can hold.
  void WriteElements(const std::vector<Value>& values, int depth) {
    std::size_t nulls = 0;
    auto flush = [&] {
      if (nulls == 1) {
        w_.U8(static_cast<std::uint8_t>(RecordType::ObjectNull));
      } else if (nulls > 1 && nulls < 256) {
        w_.U8(static_cast<std::uint8_t>(RecordType::ObjectNullMultiple256));
        w_.U8(static_cast<std::uint8_t>(nulls));
      } else if (nulls >= 256) {
        w_.U8(static_cast<std::uint8_t>(RecordType::ObjectNullMultiple));
        w_.I32(static_cast<std::int32_t>(nulls));
      }
      nulls = 0;
    };
    for (const Value& v : values) {
      if (v.isNull()) {
        ++nulls;
        continue;
      }
      flush();
      WriteValue(v, depth);
    }
    // A run at the end of the array has no element after it to trigger the flush.
    flush();
  }

  void WriteArray(const Object& obj, std::int32_t id, int depth) {
    const ArrayShape& a = obj.array;
    const std::int32_t length = static_cast<std::int32_t>(obj.values.size());
    switch (a.record) {
      case RecordType::ArraySinglePrimitive:
        w_.U8(static_cast<std::uint8_t>(a.record));
        w_.I32(id);
        w_.I32(length);
        w_.U8(static_cast<std::uint8_t>(a.element.primitive));
        // Primitive elements are packed without record headers, so null runs do not apply and
        // WriteRaw is used directly.
        for (const Value& v : obj.values) WriteRaw(v, a.element.primitive);
        return;
      case RecordType::ArraySingleObject:
      case RecordType::ArraySingleString:
        w_.U8(static_cast<std::uint8_t>(a.record));
        w_.I32(id);
        w_.I32(length);
        WriteElements(obj.values, depth);
        return;
      default:
        break;
    }
    // Resolved before the array record starts, for the same reason as in WriteClass.
    const std::int32_t elementLib = a.element.type == BinaryType::Class ? LibraryId(a.element.library) : 0;
    std::vector<std::int32_t> lengths = a.lengths;
    // An array without stored lengths is written as one dimension holding all its values.
    if (lengths.empty()) lengths.push_back(length);
    w_.U8(static_cast<std::uint8_t>(RecordType::BinaryArray));
    w_.I32(id);
    w_.U8(a.arrayType);
    w_.I32(static_cast<std::int32_t>(lengths.size()));
    for (std::int32_t l : lengths) w_.I32(l);
    // Only array types 3 to 5 carry lower bounds; a dimension with none stored gets 0.
    if (a.arrayType >= 3)
      for (std::size_t i = 0; i < lengths.size(); ++i) w_.I32(i < a.lowerBounds.size() ? a.lowerBounds[i] : 0);
    w_.U8(static_cast<std::uint8_t>(a.element.type));
    WriteTypeExtra(a.element, elementLib);
    if (a.element.type == BinaryType::Primitive) {
      for (const Value& v : obj.values) WriteRaw(v, a.element.primitive);
    } else {
      WriteElements(obj.values, depth);
    }
  }

  struct Layout {
    // Shared ownership keeps the metadata alive for later comparisons.
    std::shared_ptr<const ClassMetadata> meta;
    std::int32_t id;
  };

  const NrbfGraph& g_;
  ByteWriter w_;
  std::int32_t counter_ = 1;
  bool hasPrevious_ = false;
  std::int64_t previousKey_ = 0;
  std::int32_t previousId_ = 0;
  std::unordered_map<std::int64_t, std::int32_t> ids_;
  std::map<std::string, std::int32_t> libraries_;
  std::map<std::string, Layout> layouts_;
  std::deque<std::int32_t> queue_;
  std::string error_;
};

}  // namespace

bool NrbfWriter::Write(const NrbfGraph& graph, std::vector<std::uint8_t>& out, std::string* error) {
  // A new Emitter for each call, because ids, layouts and libraries hold for one stream only.
  Emitter e(graph);
  return e.Run(out, error);
}

}  // namespace engine::serial
