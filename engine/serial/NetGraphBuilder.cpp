/*
 * Assembles .NET dictionaries, lists and their helper objects as entries in a caller-owned
 * NrbfGraph, handing back reference Values that hold the new ids. Parts go into the graph before
 * the object that holds them, and Class adds the finished container. Strings, comparers, empty
 * item arrays and class metadata are kept in per-builder maps, so repeats share one entry. Those
 * maps hold ids of one graph, so a builder is tied to the graph it was constructed with.
 */
#include "engine/serial/NetGraphBuilder.h"

#include <algorithm>
#include <bit>

#include "engine/serial/HashPrimes.h"

namespace engine::serial {

Value NetGraphBuilder::String(const std::string& text) {
  // Looks only at texts added through this builder; an equal string already in the graph from
  // elsewhere is not found and gets a second object.
  if (auto it = strings_.find(text); it != strings_.end()) return Value::Reference(it->second);
  const std::int32_t id = g_.AddString(text);
  strings_.emplace(text, id);
  return Value::Reference(id);
}

// Objects of one class share a metadata record, found by name, library and member names. Member
// types are not in the key, so the types given first stay in use for later calls with the same
// names. The key must be built before meta is moved from.
std::shared_ptr<const ClassMetadata> NetGraphBuilder::Metadata(ClassMetadata meta) {
  std::string key = meta.name + "|" + meta.library;
  for (const auto& m : meta.members) key += "|" + m.name;
  auto& slot = metadata_[key];
  if (!slot) slot = std::make_shared<const ClassMetadata>(std::move(meta));
  return slot;
}

// Values are matched to members by position, so both lists must have the same order and length;
// nothing here checks that.
Value NetGraphBuilder::Class(const std::string& name, const std::string& library,
                             const std::vector<MemberInfo>& members, std::vector<Value> values) {
  ClassMetadata meta;
  meta.name = name;
  meta.library = library;
  meta.members = members;
  Object o;
  o.kind = ObjectKind::Class;
  o.cls = Metadata(std::move(meta));
  o.values = std::move(values);
  return Value::Reference(g_.AddNew(std::move(o)));
}

// The full generic name is the cache key, so two dictionaries with Int32 keys refer to one
// comparer object, which has no members.
Value NetGraphBuilder::Comparer(const NetType& key) {
  const std::string name = NetType::GenericName("System.Collections.Generic.GenericEqualityComparer`1", {key});
  if (auto it = comparers_.find(name); it != comparers_.end()) return Value::Reference(it->second);
  const Value v = Class(name, "", {}, {});
  comparers_.emplace(name, v.ref);
  return v;
}

// Parts are added in the order comparer, pairs, pair array, dictionary. With two primitive pairs
// in an empty graph the comparer gets id -1, the pairs -2 and -3, the array -4 and the dictionary
// -5.
Value NetGraphBuilder::Dictionary(const NetType& key, const NetType& value,
                                  const std::vector<std::pair<Value, Value>>& pairs, std::int32_t version,
                                  std::int32_t hashSize) {
  const std::string dictName = NetType::GenericName("System.Collections.Generic.Dictionary`2", {key, value});
  const std::string comparerName =
      NetType::GenericName("System.Collections.Generic.GenericEqualityComparer`1", {key});
  const std::string pairName = NetType::GenericName("System.Collections.Generic.KeyValuePair`2", {key, value});
  // Pairs are only written when hashSize is not 0, so a caller that passes 0 along with pairs gets
  // a size derived from their count.
  if (hashSize == 0 && !pairs.empty()) hashSize = HashPrimes::GetPrime(static_cast<std::int32_t>(pairs.size()));

  auto systemClass = [](const std::string& n) {
    TypeInfo t;
    t.type = BinaryType::SystemClass;
    t.className = n;
    return t;
  };
  std::vector<MemberInfo> members = {{"Version", NetType::Of(PrimitiveType::Int32).Member()},
                                     {"Comparer", systemClass(comparerName)},
                                     {"HashSize", NetType::Of(PrimitiveType::Int32).Member()}};
  std::vector<Value> values = {Value::Int32(version), Comparer(key), Value::Int32(hashSize)};
  // A dictionary without buckets has three members and one with buckets four. The member names are
  // part of the metadata key, so the two shapes get separate metadata despite the same class name.
  // A nonzero hashSize with no pairs still writes an array of length 0.
  if (hashSize != 0) {
    members.push_back({"KeyValuePairs", systemClass(pairName + "[]")});
    ClassMetadata pairMeta;
    pairMeta.name = pairName;
    pairMeta.members = {{"key", key.Member()}, {"value", value.Member()}};
    const auto pairCls = Metadata(std::move(pairMeta));
    Object array;
    array.kind = ObjectKind::Array;
    array.array.record = RecordType::BinaryArray;
    array.array.lengths = {static_cast<std::int32_t>(pairs.size())};
    array.array.element = systemClass(pairName);
    for (const auto& [k, v] : pairs) {
      Object pair;
      pair.kind = ObjectKind::Class;
      pair.inlined = true;
      pair.cls = pairCls;
      pair.values = {k, v};
      array.values.push_back(Value::Reference(g_.AddNew(std::move(pair))));
    }
    values.push_back(Value::Reference(g_.AddNew(std::move(array))));
  }
  return Class(dictName, "", members, std::move(values));
}

// Rounds up to a power of two, at least 4: 1 gives 4, 5 gives 8, 8 stays 8. Empty stays 0.
std::int32_t NetGraphBuilder::ListCapacity(std::size_t size) {
  if (size == 0) return 0;
  return static_cast<std::int32_t>(std::max<std::size_t>(4, std::bit_ceil(size)));
}

Value NetGraphBuilder::ItemArray(const NetType& item, const std::vector<Value>& items) {
  const std::string key = item.TypeName();
  if (items.empty())
    if (auto it = emptyArrays_.find(key); it != emptyArrays_.end()) return Value::Reference(it->second);
  Object array;
  array.kind = ObjectKind::Array;
  if (item.kind == NetType::Kind::Primitive) {
    array.array.record = RecordType::ArraySinglePrimitive;
    array.array.element.type = BinaryType::Primitive;
    array.array.element.primitive = item.primitive;
  } else {
    array.array.record = RecordType::ArraySingleString;
    array.array.element.type = BinaryType::String;
  }
  const std::int32_t capacity = ListCapacity(items.size());
  array.array.lengths = {capacity};
  array.values = items;
  const Value zero = item.kind == NetType::Kind::Primitive ? Value::Primitive(item.primitive, 0) : Value::Null();
  // Fills the unused capacity: five items get a capacity of 8, so three zeros or nulls follow
  // them. The values must match the declared length.
  array.values.resize(static_cast<std::size_t>(capacity), zero);
  const std::int32_t id = g_.AddNew(std::move(array));
  if (items.empty()) emptyArrays_.emplace(key, id);
  return Value::Reference(id);
}

Value NetGraphBuilder::List(const NetType& item, const std::vector<Value>& items, std::int32_t version) {
  TypeInfo itemsType;
  if (item.kind == NetType::Kind::Primitive) {
    itemsType.type = BinaryType::PrimitiveArray;
    itemsType.primitive = item.primitive;
  } else {
    itemsType.type = BinaryType::StringArray;
  }
  const std::vector<MemberInfo> members = {{"_items", itemsType},
                                           {"_size", NetType::Of(PrimitiveType::Int32).Member()},
                                           {"_version", NetType::Of(PrimitiveType::Int32).Member()}};
  // _size holds the real item count, since the array behind _items is usually longer.
  std::vector<Value> values = {ItemArray(item, items), Value::Int32(static_cast<std::int32_t>(items.size())),
                               Value::Int32(version)};
  return Class(NetType::ListOf(item).name, "", members, std::move(values));
}

}  // namespace engine::serial
