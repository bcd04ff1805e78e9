/*
 * Pulls dictionaries and lists out of an object graph by member name, following references with
 * Deref and checking each object's kind before using its contents. The two readers share
 * IntegerMember for their counters and report failure by returning false, with a message when the
 * caller passed a string for it. A failed read can leave the output partly filled, so it holds a
 * full result only after true.
 */
#include "engine/serial/NetCollectionReader.h"

namespace engine::serial {
namespace {

bool Fail(std::string* error, std::string message) {
  if (error) *error = std::move(message);
  return false;
}

}  // namespace

// An absent member counts as success with the fallback. When the member has another type, `out` is
// left unset.
bool NetCollectionReader::IntegerMember(const NrbfGraph& g, const Object& obj, const char* name,
                                        std::int64_t fallback, std::int64_t& out) {
  const Value* v = g.Member(obj, name);
  if (!v) {
    out = fallback;
    return true;
  }
  if (!v->isInteger()) return false;
  out = v->AsInteger();
  return true;
}

bool NetCollectionReader::ReadDictionary(const NrbfGraph& g, const Object& dict, DictionaryContents& out,
                                         std::string* error) {
  if (dict.kind != ObjectKind::Class) return Fail(error, "dictionary is not a class object");
  std::int64_t version, hashSize;
  if (!IntegerMember(g, dict, "Version", 0, version) || !IntegerMember(g, dict, "HashSize", 0, hashSize))
    return Fail(error, "dictionary Version or HashSize is not an integer");
  // Checked while still 64 bits wide, so the narrowing below cannot change the value.
  if (hashSize < 0 || hashSize > 0x7FFFFFFF) return Fail(error, "dictionary HashSize out of range");
  out.version = static_cast<std::int32_t>(version);
  out.hashSize = static_cast<std::int32_t>(hashSize);
  out.pairs.clear();
  const Value* pairs = g.Member(dict, "KeyValuePairs");
  // Absent or null pairs mean an empty dictionary, which is accepted only when HashSize is 0 or
  // absent.
  if (!pairs || pairs->isNull()) {
    if (hashSize != 0) return Fail(error, "dictionary has buckets but no pairs");
    return true;
  }
  const Object* array = g.Deref(*pairs);
  if (!array || array->kind != ObjectKind::Array) return Fail(error, "dictionary pairs are not an array");
  out.pairs.reserve(array->values.size());
  for (const Value& e : array->values) {
    const Object* pair = g.Deref(e);
    if (!pair || pair->kind != ObjectKind::Class) return Fail(error, "dictionary pair is not an object");
    const Value* k = g.Member(*pair, "key");
    const Value* v = g.Member(*pair, "value");
    if (!k || !v) return Fail(error, "dictionary pair lacks key or value");
    // Only the key must be non-null; a null value is kept as it is.
    if (k->isNull()) return Fail(error, "dictionary key is null");
    out.pairs.emplace_back(*k, *v);
  }
  return true;
}

bool NetCollectionReader::ReadList(const NrbfGraph& g, const Object& list, std::vector<Value>& out,
                                   std::string* error) {
  if (list.kind != ObjectKind::Class) return Fail(error, "list is not a class object");
  std::int64_t size;
  if (!IntegerMember(g, list, "_size", 0, size)) return Fail(error, "list _size is not an integer");
  out.clear();
  const Value* items = g.Member(list, "_items");
  const Object* array = items ? g.Deref(*items) : nullptr;
  // Without an array the list must be plainly empty: _size 0 and _items absent or null. An _items
  // value that is not null but leads to no object fails even at size 0.
  if (!array) {
    if (size != 0 || (items && !items->isNull())) return Fail(error, "list has no item array");
    return true;
  }
  if (array->kind != ObjectKind::Array) return Fail(error, "list items are not an array");
  // The array may be longer than the list, its tail being spare capacity: _size 2 over an array of
  // 4 yields the first two items.
  if (size < 0 || static_cast<std::uint64_t>(size) > array->values.size())
    return Fail(error, "list _size exceeds its item array");
  out.assign(array->values.begin(), array->values.begin() + size);
  return true;
}

}  // namespace engine::serial
