// Graphs our writer produces read back equal, with the platform's encodings.
#include <gtest/gtest.h>

#include "engine/serial/ByteWriter.h"
#include "engine/serial/NetCollectionReader.h"
#include "engine/serial/NetGraphBuilder.h"
#include "engine/serial/NrbfReader.h"
#include "engine/serial/NrbfWriter.h"

namespace engine::serial {
namespace {

// Despite its name it does not stop the test: a failed write is recorded and whatever bytes exist
// are returned.
std::vector<std::uint8_t> WriteOrDie(const NrbfGraph& g) {
  std::vector<std::uint8_t> out;
  std::string error;
  EXPECT_TRUE(NrbfWriter::Write(g, out, &error)) << error;
  return out;
}

// A failed read is likewise only recorded, so callers still check the root where they depend on
// it.
NrbfGraph ReadOrDie(const std::vector<std::uint8_t>& bytes) {
  NrbfGraph g;
  std::string error;
  EXPECT_TRUE(NrbfReader::Read(bytes, g, &error)) << error;
  return g;
}

TEST(NrbfRoundTrip, NullRunsUseThePlatformsRecordsAndReadBack) {
  struct Case {
    std::size_t nulls;
    std::vector<std::uint8_t> encoding;
  };
  // One null has a record of its own, runs up to 255 store the count in one byte, and longer ones
  // use a little-endian 32-bit count: 0x2C + 0x01 * 256 = 300.
  const std::vector<Case> cases = {{1, {0x0A}}, {2, {0x0D, 0x02}}, {255, {0x0D, 0xFF}}, {300, {0x0E, 0x2C, 0x01, 0, 0}}};
  for (const auto& c : cases) {
    NrbfGraph g;
    NetGraphBuilder b(g);
    Object array;
    array.kind = ObjectKind::Array;
    array.array.record = RecordType::ArraySingleString;
    array.array.element.type = BinaryType::String;
    array.values.push_back(b.String("x"));
    // Growing the vector fills the new slots with null values, so the run lies between the two
    // strings.
    array.values.resize(1 + c.nulls);
    array.values.push_back(b.String("x"));
    g.rootId = g.AddNew(std::move(array));
    // The array record's type, id and length take 9 bytes, which puts the null run at 17 + 9 + 7 =
    // byte 33.
    const auto bytes = WriteOrDie(g);
    // header(17) + 11 id len + "06 id 01 x"(7) then the run
    const std::vector<std::uint8_t> run(bytes.begin() + 17 + 9 + 7, bytes.begin() + 17 + 9 + 7 + static_cast<std::ptrdiff_t>(c.encoding.size()));
    EXPECT_EQ(run, c.encoding) << c.nulls << " nulls";
    const NrbfGraph back = ReadOrDie(bytes);
    const Object* root = back.Root();
    ASSERT_NE(root, nullptr);
    ASSERT_EQ(root->values.size(), c.nulls + 2);
    // Looks at the first and the last null of the run, which are the same slot when there is only
    // one.
    EXPECT_TRUE(root->values[1].isNull() && root->values[c.nulls].isNull());
    EXPECT_EQ(back.StringOf(root->values.back()), "x");
    EXPECT_EQ(root->values.front(), root->values.back()) << "a repeated string is one object";
  }
}

TEST(NrbfRoundTrip, DictionaryAndListObjectsReadBackWithTheirContents) {
  NrbfGraph g;
  NetGraphBuilder b(g);
  const NetType str = NetType::String(), i32 = NetType::Of(PrimitiveType::Int32);
  const Value list = b.List(i32, {Value::Int32(5), Value::Int32(-7)}, 2);
  // The trailing 9 and 3 must come back as the version and the hash size. The second entry holds
  // an empty list, so that case is written and read too.
  const Value dict = b.Dictionary(str, NetType::ListOf(i32), {{b.String("k"), list}, {b.String("e"), b.List(i32, {}, 0)}}, 9, 3);
  g.rootId = dict.ref;
  const NrbfGraph back = ReadOrDie(WriteOrDie(g));
  DictionaryContents contents;
  std::string error;
  ASSERT_TRUE(NetCollectionReader::ReadDictionary(back, *back.Root(), contents, &error)) << error;
  EXPECT_EQ(contents.version, 9);
  EXPECT_EQ(contents.hashSize, 3);
  ASSERT_EQ(contents.pairs.size(), 2u);
  EXPECT_EQ(back.StringOf(contents.pairs[0].first), "k");
  std::vector<Value> items;
  ASSERT_TRUE(NetCollectionReader::ReadList(back, *back.Deref(contents.pairs[0].second), items, &error)) << error;
  // The backing array has four slots for two items, so the reader must go by the list's size and
  // leave out the spare ones.
  ASSERT_EQ(items.size(), 2u);
  EXPECT_EQ(items[1].AsInteger(), -7);
  EXPECT_EQ(back.Deref(*back.Member(*back.Deref(contents.pairs[0].second), "_items"))->values.size(), 4u)
      << "capacity grows 4, 8, 16 as the platform's list does";
}

TEST(NrbfRoundTrip, ListWhoseSizeExceedsItsItemsIsRejected) {
  NrbfGraph g;
  NetGraphBuilder b(g);
  const Value list = b.List(NetType::Of(PrimitiveType::Int32), {Value::Int32(1)}, 1);
  // Overwrites the stored size after building. With one item the backing array has four slots, so
  // a size of 5 exceeds even the spare capacity.
  g.GetMutable(list.ref)->values[1] = Value::Int32(5);
  g.rootId = list.ref;
  // The stream itself is well formed and passes both the writer and the reader; the mismatch is
  // caught only when the object is read as a list.
  const NrbfGraph back = ReadOrDie(WriteOrDie(g));
  std::vector<Value> items;
  // The error pointer is optional, so a rejection must also work without one.
  EXPECT_FALSE(NetCollectionReader::ReadList(back, *back.Root(), items, nullptr));
}

}  // namespace
}  // namespace engine::serial
