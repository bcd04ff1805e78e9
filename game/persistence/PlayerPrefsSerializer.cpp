/*
 * Maps the six dictionaries to a .NET binary-format object graph and back. Writing runs from
 * ToBytes through ToGraph to WriteDict: the dictionaries are built first, then the class object
 * that holds them and becomes the root. Reading runs from FromBytes through FromGraph to ReadDict,
 * with a converter for each kind of value that refuses what does not fit. Reading is all or
 * nothing: one bad value fails the whole record, which is what makes the loader turn to the
 * backup. Each dictionary's version and hash size travel both ways beside its pairs.
 */
#include "game/persistence/PlayerPrefsSerializer.h"

#include <cmath>
#include <limits>
#include <set>

#include "engine/serial/NetCollectionReader.h"
#include "engine/serial/NetGraphBuilder.h"
#include "engine/serial/NrbfReader.h"
#include "engine/serial/NrbfWriter.h"

namespace game {
namespace {

using engine::serial::DictionaryContents;
using engine::serial::NetCollectionReader;
using engine::serial::NetGraphBuilder;
using engine::serial::NetType;
using engine::serial::NrbfGraph;
using engine::serial::Object;
using engine::serial::ObjectKind;
using engine::serial::PrimitiveType;
using engine::serial::Value;

// Returns false so that a caller can report and leave in one statement; a null error means the
// caller does not want the reason.
bool Fail(std::string* error, std::string message) {
  if (error) *error = std::move(message);
  return false;
}

// Readers of single values; each returns false on a value of the wrong kind.
bool ToInt(const NrbfGraph&, const Value& v, std::int32_t& out) {
  if (!v.isInteger()) return false;
  // Must come before the conversion to a signed number: the bits of 18446744073709551615 read as
  // signed 64-bit are -1, which would pass the range test below.
  if (v.type == PrimitiveType::UInt64 && v.bits > static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max()))
    return false;
  const std::int64_t x = v.AsInteger();
  // A number outside 32 bits is refused, not wrapped: 2147483648 fails the read instead of
  // becoming -2147483648.
  if (x < std::numeric_limits<std::int32_t>::min() || x > std::numeric_limits<std::int32_t>::max()) return false;
  out = static_cast<std::int32_t>(x);
  return true;
}

// Whole numbers are accepted as well and rounded to the nearest float where needed, so 16777217
// becomes 16777216.
bool ToFloat(const NrbfGraph&, const Value& v, float& out) {
  if (v.isReal()) {
    out = v.AsFloat();
    return true;
  }
  if (v.isInteger()) {
    out = static_cast<float>(v.AsInteger());
    return true;
  }
  return false;
}

// The platform allows null strings; the store reads them as empty texts.
bool ToText(const NrbfGraph& g, const Value& v, std::string& out) {
  if (v.isNull()) {
    out.clear();
    return true;
  }
  // A value that is neither null nor a string ends here and fails the read.
  auto s = g.StringOf(v);
  if (!s) return false;
  out = std::move(*s);
  return true;
}

// A null list reads as an empty one. The first item that does not convert fails the whole list and
// may leave out partly filled, so callers must drop it on false. The collection reader's own
// reason is not kept; ReadDict reports the key instead.
template <class T, class F>
bool ToList(const NrbfGraph& g, const Value& v, std::vector<T>& out, F item) {
  out.clear();
  if (v.isNull()) return true;
  const Object* list = g.Deref(v);
  if (!list) return false;
  std::vector<Value> items;
  if (!NetCollectionReader::ReadList(g, *list, items, nullptr)) return false;
  out.resize(items.size());
  for (std::size_t i = 0; i < items.size(); ++i)
    if (!item(g, items[i], out[i])) return false;
  return true;
}

// Tries the plain name first, then the name C# gives the hidden field behind an auto-implemented
// property, so a record saved with either form of member can be read.
const Value* FindMember(const NrbfGraph& g, const Object& root, const std::string& name) {
  if (const Value* v = g.Member(root, name)) return v;
  return g.Member(root, "<" + name + ">k__BackingField");
}

// An absent or null member is a success with an empty dictionary, while a member of the wrong kind
// is an error that names the dictionary and, where there is one, the key. The pairs are gathered
// on the side and handed over at the end, so a failure part-way leaves out empty.
template <class V, class F>
bool ReadDict(const NrbfGraph& g, const Object& root, const char* name, PrefsDictionary<V>& out, F convert,
              std::string* error) {
  out = {};
  const Value* member = FindMember(g, root, name);
  if (!member || member->isNull()) return true;
  const Object* dict = g.Deref(*member);
  if (!dict) return Fail(error, std::string(name) + " is not an object");
  DictionaryContents contents;
  std::string why;
  if (!NetCollectionReader::ReadDictionary(g, *dict, contents, &why)) return Fail(error, std::string(name) + ": " + why);
  std::vector<std::pair<std::string, V>> pairs;
  std::set<std::string> seen;
  pairs.reserve(contents.pairs.size());
  for (const auto& [k, v] : contents.pairs) {
    auto key = g.StringOf(k);
    if (!key) return Fail(error, std::string(name) + " has a key that is not a text");
    // A .NET dictionary cannot hold a key twice, so a repeated key marks the data as damaged;
    // accepting it would mean choosing one of two values.
    if (!seen.insert(*key).second) return Fail(error, std::string(name) + " holds the key \"" + *key + "\" twice");
    V value{};
    if (!convert(g, v, value)) return Fail(error, std::string(name) + "[\"" + *key + "\"] has a value of the wrong kind");
    pairs.emplace_back(std::move(*key), std::move(value));
  }
  // Restores the version and hash size along with the pairs, because WriteDict writes these
  // numbers back out.
  out.Restore(contents.version, contents.hashSize, std::move(pairs));
  return true;
}

// Gives the declared type of a record member. The 2 after the backquote is .NET's count of type
// arguments, here the string key and the value type.
NetType DictType(const NetType& value) {
  NetType t;
  t.kind = NetType::Kind::SystemClass;
  t.name = NetType::GenericName("System.Collections.Generic.Dictionary`2", {NetType::String(), value});
  return t;
}

// The pairs go out in the order ForEach yields them, each value turned into a graph value by the
// callback.
template <class V, class F>
Value WriteDict(NetGraphBuilder& b, const NetType& valueType, const PrefsDictionary<V>& dict, F value) {
  std::vector<std::pair<Value, Value>> pairs;
  pairs.reserve(dict.size());
  dict.ForEach([&](const std::string& k, const V& v) { pairs.emplace_back(b.String(k), value(v)); });
  return b.Dictionary(NetType::String(), valueType, pairs, dict.version(), dict.hashSize());
}

}  // namespace

// The builder works on g by reference, so objects created along the way are already in the graph
// when the root id is set.
NrbfGraph PlayerPrefsSerializer::ToGraph(const PlayerPrefsData& d) {
  NrbfGraph g;
  NetGraphBuilder b(g);
  const NetType i32 = NetType::Of(PrimitiveType::Int32);
  const NetType f32 = NetType::Of(PrimitiveType::Single);
  const NetType str = NetType::String();
  const NetType intList = NetType::ListOf(i32), floatList = NetType::ListOf(f32), stringList = NetType::ListOf(str);

  auto list = [&](const NetType& item, auto&& items, auto&& toValue) {
    std::vector<Value> values;
    values.reserve(items.size());
    for (const auto& x : items) values.push_back(toValue(x));
    return b.List(item, values, static_cast<std::int32_t>(items.size()));
  };
  auto intValue = [](std::int32_t x) { return Value::Int32(x); };
  auto floatValue = [](float x) { return Value::Float(x); };
  auto textValue = [&](const std::string& s) { return b.String(s); };

  // The values are matched to the member list below by position, so both must keep the same order.
  // A new dictionary needs an entry in each, and a ReadDict call in FromGraph.
  std::vector<Value> values;
  values.push_back(WriteDict(b, i32, d.intDict, intValue));
  values.push_back(WriteDict(b, f32, d.floatDict, floatValue));
  values.push_back(WriteDict(b, str, d.stringDict, textValue));
  values.push_back(WriteDict(b, intList, d.intListDict,
                             [&](const std::vector<std::int32_t>& v) { return list(i32, v, intValue); }));
  values.push_back(WriteDict(b, floatList, d.floatListDict,
                             [&](const std::vector<float>& v) { return list(f32, v, floatValue); }));
  values.push_back(WriteDict(b, stringList, d.stringListDict,
                             [&](const std::vector<std::string>& v) { return list(str, v, textValue); }));
  const std::vector<engine::serial::MemberInfo> members = {
      {"intDict", DictType(i32).Member()},           {"floatDict", DictType(f32).Member()},
      {"stringDict", DictType(str).Member()},        {"intListDict", DictType(intList).Member()},
      {"floatListDict", DictType(floatList).Member()}, {"stringListDict", DictType(stringList).Member()}};
  g.rootId = b.Class(kClassName, kLibrary, members, std::move(values)).ref;
  return g;
}

bool PlayerPrefsSerializer::ToBytes(const PlayerPrefsData& data, std::vector<std::uint8_t>& out, std::string* error) {
  return engine::serial::NrbfWriter::Write(ToGraph(data), out, error);
}

// Only the class name of the root is checked, not its library. The record is built in d and moved
// to out after the last dictionary has been read, so on failure out keeps its old content.
bool PlayerPrefsSerializer::FromGraph(const NrbfGraph& g, PlayerPrefsData& out, std::string* error) {
  const Object* root = g.Root();
  if (!root || root->kind != ObjectKind::Class || !root->cls || root->cls->name != kClassName)
    return Fail(error, "the stream does not hold a PlayerPrefsData record");
  PlayerPrefsData d;
  // These wrappers fix the item converter, giving ToList the three-argument form that ReadDict
  // calls.
  auto intList = [](const NrbfGraph& gr, const Value& v, std::vector<std::int32_t>& o) { return ToList(gr, v, o, ToInt); };
  auto floatList = [](const NrbfGraph& gr, const Value& v, std::vector<float>& o) { return ToList(gr, v, o, ToFloat); };
  auto textList = [](const NrbfGraph& gr, const Value& v, std::vector<std::string>& o) { return ToList(gr, v, o, ToText); };
  // The chain stops at the first failure, so the error describes the first bad dictionary in this
  // order.
  if (!ReadDict(g, *root, "intDict", d.intDict, ToInt, error) ||
      !ReadDict(g, *root, "floatDict", d.floatDict, ToFloat, error) ||
      !ReadDict(g, *root, "stringDict", d.stringDict, ToText, error) ||
      !ReadDict(g, *root, "intListDict", d.intListDict, intList, error) ||
      !ReadDict(g, *root, "floatListDict", d.floatListDict, floatList, error) ||
      !ReadDict(g, *root, "stringListDict", d.stringListDict, textList, error))
    return false;
  out = std::move(d);
  return true;
}

// The graph lives only for this call; a stream that does not parse never reaches FromGraph, and
// the error comes from whichever step failed.
bool PlayerPrefsSerializer::FromBytes(std::span<const std::uint8_t> bytes, PlayerPrefsData& out, std::string* error) {
  NrbfGraph g;
  return engine::serial::NrbfReader::Read(bytes, g, error) && FromGraph(g, out, error);
}

}  // namespace game
