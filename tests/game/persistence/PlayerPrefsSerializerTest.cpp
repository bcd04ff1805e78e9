// The store's record through its saved form.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/serial/ByteWriter.h"
#include "engine/serial/NetGraphBuilder.h"
#include "engine/serial/NrbfWriter.h"
#include "game/persistence/PlayerPrefsSerializer.h"
#include "tests/game/persistence/PersistenceTestSupport.h"

namespace game {
namespace {

// ReadRenamed hands these out by position, so their order must be the field order of the fixtures'
// root class; swapping two would load one dictionary under the other's name.
const std::vector<std::string> kMemberNames = {"intDict",     "floatDict",     "stringDict",
                                               "intListDict", "floatListDict", "stringListDict"};

// Fills all six dictionaries with values that are easily lost on the way through a stream: a
// removed key, a negative number, an empty text, non-ASCII letters, empty lists and a list that
// repeats an element.
PlayerPrefsData Sample() {
  PlayerPrefsData d;
  d.intDict.Set("money", 301);
  d.intDict.Set("gone", 1);
  d.intDict.Set("level", -4);
  d.intDict.Remove("gone");
  d.intDict.Set("port", 7777);  // takes the freed slot, so it enumerates second
  d.floatDict.Set("sensitivity", 15.0f);
  // Negative zero compares equal to 0.0f, so plain equality would not notice a lost sign; the
  // round-trip test asks signbit about this key.
  d.floatDict.Set("mobileui0x", -0.0f);
  d.stringDict.Set("name", "Jüri «Ω»");
  d.stringDict.Set("map", "");
  // The key "money" is in intDict too. The dictionaries have separate key spaces, and a text
  // shared between them must not mix up the two values.
  d.stringDict.Set("money", "a text under an int key");
  d.intListDict.Set("ownedPerks", {1, 6});
  d.intListDict.Set("empty", {});
  d.floatListDict.Set("f", {0.1f, 2.5f, 3, 4, 5});
  d.stringListDict.Set("ownedGuns", {"svd", "", "svd"});
  d.stringListDict.Set("none", {});
  return d;
}

TEST(PlayerPrefsSerializer, OurStreamReadsBackEqualInOrder) {
  const PlayerPrefsData d = Sample();
  std::vector<std::uint8_t> bytes;
  std::string error;
  ASSERT_TRUE(PlayerPrefsSerializer::ToBytes(d, bytes, &error)) << error;
  PlayerPrefsData back;
  ASSERT_TRUE(PlayerPrefsSerializer::FromBytes(bytes, back, &error)) << error;
  EXPECT_EQ(back, d);
  // Slots were filled as money, gone, level; "port" took over the slot of "gone", so the order is
  // money, port, level. A reader that dropped slot order or sorted the keys would fail at index 1.
  const auto keys = back.intDict.Entries();
  ASSERT_EQ(keys.size(), 3u);
  EXPECT_EQ(keys[1].first, "port");
  EXPECT_TRUE(std::signbit(*back.floatDict.Find("mobileui0x")));
  // Both numbers are stored in the stream as Version and HashSize. They have to come back
  // unchanged, or writing a loaded record again would give different bytes.
  EXPECT_EQ(back.intDict.version(), d.intDict.version());
  EXPECT_EQ(back.intDict.hashSize(), d.intDict.hashSize());
}

// Goes through FromGraph instead of FromBytes because the member names have to be replaced between
// parsing the stream and reading the record.
TEST(PlayerPrefsSerializer, ReadsThePlatformsStream) {
  const std::string path = testing::FixturePath("gen_mono68_prefs_filled.bin");
  if (path.empty()) GTEST_SKIP() << "shared fixtures absent";
  PlayerPrefsData d;
  std::string error;
  ASSERT_TRUE(PlayerPrefsSerializer::FromGraph(testing::ReadRenamed(path, kMemberNames), d, &error)) << error;
  EXPECT_EQ(d.intDict.Entries(), (std::vector<std::pair<std::string, std::int32_t>>{{"coins", 250}, {"level", 3}}));
  EXPECT_EQ(d.floatDict.Entries(), (std::vector<std::pair<std::string, float>>{{"volume", 0.75f}, {"coins", 1.5f}}));
  // The nick is a null string in the fixture and arrives as an empty text; the third of the names
  // below is the other null.
  EXPECT_EQ(d.stringDict.Entries(), (std::vector<std::pair<std::string, std::string>>{{"name", "Player"}, {"nick", ""}}));
  EXPECT_EQ(*d.intListDict.Find("unlocked"), (std::vector<std::int32_t>{1, 2, 3}));
  EXPECT_TRUE(d.intListDict.Find("none")->empty());
  EXPECT_EQ(*d.floatListDict.Find("times"), (std::vector<float>{12.5f, 9.25f}));
  EXPECT_EQ(*d.stringListDict.Find("names"), (std::vector<std::string>{"a", "b", "", "a"}));
}

// For records the platform wrote, our writer gives the platform's bytes:
// never-used dictionaries (3 members) and cleared ones (4 members, empty pairs).
TEST(PlayerPrefsSerializer, RewritesThePlatformsEmptyRecordsByteForByte) {
  for (const char* name : {"gen_mono68_prefs_empty.bin", "gen_mono68_prefs_cleared.bin"}) {
    const std::string path = testing::FixturePath(name);
    if (path.empty()) GTEST_SKIP() << "shared fixtures absent";
    const auto graph = testing::ReadRenamed(path, kMemberNames);
    // The expected bytes can't be the file's own, since the members were renamed. The renamed
    // platform graph is written out instead, and the record's own graph must give the same bytes
    // through the same writer.
    std::vector<std::uint8_t> expected, actual;
    std::string error;
    ASSERT_TRUE(engine::serial::NrbfWriter::Write(graph, expected, &error)) << error;
    PlayerPrefsData d;
    ASSERT_TRUE(PlayerPrefsSerializer::FromGraph(graph, d, &error)) << error;
    ASSERT_TRUE(PlayerPrefsSerializer::ToBytes(d, actual, &error)) << error;
    EXPECT_EQ(actual, expected) << name;
  }
}

// The filled record has every kind of dictionary, lists, a key shared by two
// dictionaries and two null strings. The store reads nulls as empty texts, so
// with those two replaced, our bytes must equal the platform's.
TEST(PlayerPrefsSerializer, RewritesThePlatformsFilledRecordByteForByte) {
  using namespace engine::serial;
  const std::string path = testing::FixturePath("gen_mono68_prefs_filled.bin");
  if (path.empty()) GTEST_SKIP() << "shared fixtures absent";
  NrbfGraph graph = testing::ReadRenamed(path, kMemberNames);
  PlayerPrefsData d;
  std::string error;
  // The record is read before the nulls are patched, so the conversion of null to empty text is
  // the serializer's work and not the test's.
  ASSERT_TRUE(PlayerPrefsSerializer::FromGraph(graph, d, &error)) << error;

  // Added before the loop so that the loop adds no object to the graph it walks. Both nulls get
  // this one reference, so the two slots share a single string object.
  const Value empty = Value::Reference(graph.AddString(""));
  int replaced = 0;
  for (const auto& [id, obj] : graph.objects())
    for (std::size_t i = 0; i < obj.values.size(); ++i)
      if (obj.values[i].isNull()) {
        // The loop's view is read-only, so the write goes through GetMutable; it overwrites an
        // element in place and leaves the sizes alone.
        graph.GetMutable(id)->values[i] = empty;
        ++replaced;
      }
  // Pins down what was patched. Another count would mean that the fixture has changed and the byte
  // comparison no longer tests what is described above.
  ASSERT_EQ(replaced, 2) << "the nick value and the third name";
  std::vector<std::uint8_t> expected, actual;
  ASSERT_TRUE(NrbfWriter::Write(graph, expected, &error)) << error;
  ASSERT_TRUE(PlayerPrefsSerializer::ToBytes(d, actual, &error)) << error;
  EXPECT_EQ(actual, expected);
}

// What older runtimes wrote: version 2.0.0.0 type names, the bare library
// name, positive ids of inline pairs, HashSize 12, and two nulls as two records.
TEST(PlayerPrefsSerializer, ReadsOlderRuntimesStreams) {
  // The generic type names are nested by hand: the list name goes into the dictionary's arguments,
  // and those go into the pair name. The same strings must be used wherever a type recurs in the
  // stream.
  const std::string ms = "mscorlib, Version=2.0.0.0, Culture=neutral, PublicKeyToken=b77a5c561934e089";
  const std::string str = "[System.String, " + ms + "]";
  const std::string listName = "System.Collections.Generic.List`1[" + str + "]";
  const std::string dictArgs = "[" + str + ",[" + listName + ", " + ms + "]]";
  const std::string pairName = "System.Collections.Generic.KeyValuePair`2" + dictArgs;
  const std::string comparer = "System.Collections.Generic.GenericEqualityComparer`1[" + str + "]";
  // The stream is written record by record, each starting with its record type byte. Objects refer
  // to one another by id: root 1, dictionary 3, comparer 4, pair array 5, pair 6, list 8 and its
  // items 9.
  engine::serial::ByteWriter w;
  w.U8(0), w.I32(1), w.I32(-1), w.I32(1), w.I32(0);
  w.U8(12), w.I32(2), w.LengthPrefixedString("Assembly-CSharp");
  // The root declares a single member, stringListDict. The five others are absent from the stream,
  // which is what the last check of this test relies on.
  w.U8(5), w.I32(1), w.LengthPrefixedString("PlayerPrefsData"), w.I32(1), w.LengthPrefixedString("stringListDict");
  w.U8(3), w.LengthPrefixedString("System.Collections.Generic.Dictionary`2" + dictArgs), w.I32(2);
  w.U8(9), w.I32(3);
  w.U8(4), w.I32(3), w.LengthPrefixedString("System.Collections.Generic.Dictionary`2" + dictArgs), w.I32(4);
  for (const char* m : {"Version", "Comparer", "HashSize", "KeyValuePairs"}) w.LengthPrefixedString(m);
  // Four member types, then on the next line the details they call for: a primitive code for the
  // two numbers and a class name for the comparer and the pair array.
  w.U8(0), w.U8(3), w.U8(0), w.U8(3);
  w.U8(8), w.LengthPrefixedString(comparer), w.U8(8), w.LengthPrefixedString(pairName + "[]");
  // The values in member order: Version 1, a reference to the comparer, HashSize 12 and a
  // reference to the pair array.
  w.I32(1), w.U8(9), w.I32(4), w.I32(12), w.U8(9), w.I32(5);
  w.U8(4), w.I32(4), w.LengthPrefixedString(comparer), w.I32(0);
  w.U8(7), w.I32(5), w.U8(0), w.I32(1), w.I32(1), w.U8(3), w.LengthPrefixedString(pairName);
  // The pair stands inline as the array's single element, under the positive id 6. Its key follows
  // as a string record and its value as a reference to list 8.
  w.U8(4), w.I32(6), w.LengthPrefixedString(pairName), w.I32(2), w.LengthPrefixedString("key"),
      w.LengthPrefixedString("value"), w.U8(1), w.U8(3), w.LengthPrefixedString(listName);
  w.U8(6), w.I32(7), w.LengthPrefixedString("ownedGuns"), w.U8(9), w.I32(8);
  w.U8(4), w.I32(8), w.LengthPrefixedString(listName), w.I32(3);
  for (const char* m : {"_items", "_size", "_version"}) w.LengthPrefixedString(m);
  // The items are a string array, the other two members are Int32. The values are a reference to
  // array 9, a size of 4 and a version of 4.
  w.U8(6), w.U8(0), w.U8(0), w.U8(8), w.U8(8), w.U8(9), w.I32(9), w.I32(4), w.I32(4);
  // Four elements: the text "ak47" as object 10, two separate null records, and a reference back
  // to object 10. That reads as ak47, empty, empty, ak47.
  w.U8(17), w.I32(9), w.I32(4), w.U8(6), w.I32(10), w.LengthPrefixedString("ak47"), w.U8(10), w.U8(10), w.U8(9),
      w.I32(10);
  w.U8(11);

  PlayerPrefsData d;
  std::string error;
  ASSERT_TRUE(PlayerPrefsSerializer::FromBytes(w.bytes(), d, &error)) << error;
  EXPECT_EQ(*d.stringListDict.Find("ownedGuns"), (std::vector<std::string>{"ak47", "", "", "ak47"}));
  EXPECT_TRUE(d.intDict.empty()) << "absent dictionaries are empty";
}

TEST(PlayerPrefsSerializer, RejectsRecordsOfTheWrongShape) {
  using namespace engine::serial;
  struct Case {
    const char* name;
    std::function<void(NetGraphBuilder&, NrbfGraph&)> build;
  };
  // Makes a root with one dictionary member and marks it as the graph's root. The class name is a
  // parameter so that a case can get just that part wrong.
  auto root = [](NetGraphBuilder& b, NrbfGraph& g, const char* cls, const std::string& member, Value dict) {
    TypeInfo t;
    t.type = BinaryType::SystemClass;
    t.className = "D";
    g.rootId = b.Class(cls, PlayerPrefsSerializer::kLibrary, {{member, t}}, {dict}).ref;
  };
  const NetType s = NetType::String(), i = NetType::Of(PrimitiveType::Int32);
  const std::vector<Case> cases = {
      {"another class",
       [&](NetGraphBuilder& b, NrbfGraph& g) { root(b, g, "SaveData", "intDict", b.Dictionary(s, i, {}, 0, 0)); }},
      {"a text where an int belongs",
       [&](NetGraphBuilder& b, NrbfGraph& g) {
         // The dictionary itself is well formed, but its values are texts while the member is
         // intDict.
         root(b, g, "PlayerPrefsData", "intDict", b.Dictionary(s, s, {{b.String("k"), b.String("v")}}, 1, 3));
       }},
      {"a key held twice",
       [&](NetGraphBuilder& b, NrbfGraph& g) {
         // A stream can list the same key twice though a dictionary can't hold it. Taking either
         // value would silently lose the other, so the record is refused.
         root(b, g, "PlayerPrefsData", "intDict",
              b.Dictionary(s, i, {{b.String("k"), Value::Int32(1)}, {b.String("k"), Value::Int32(2)}}, 2, 3));
       }},
      {"an int key",
       [&](NetGraphBuilder& b, NrbfGraph& g) {
         root(b, g, "PlayerPrefsData", "intDict", b.Dictionary(i, i, {{Value::Int32(1), Value::Int32(2)}}, 1, 3));
       }},
  };
  // A new graph per case, because the builder adds objects to it and the case sets its root. A
  // refusal must also leave a message in error.
  for (const auto& c : cases) {
    NrbfGraph g;
    NetGraphBuilder b(g);
    c.build(b, g);
    PlayerPrefsData d;
    std::string error;
    EXPECT_FALSE(PlayerPrefsSerializer::FromGraph(g, d, &error)) << c.name;
    EXPECT_FALSE(error.empty()) << c.name;
  }
}

}  // namespace
}  // namespace game
