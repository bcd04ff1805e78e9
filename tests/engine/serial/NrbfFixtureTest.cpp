// The platform's own streams: each reads, and writing the graph back gives
// the same bytes the platform wrote.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "engine/serial/NrbfReader.h"
#include "engine/serial/NrbfWriter.h"
#include "tests/support/TestPaths.h"

namespace engine::serial {
namespace {

// Returns an empty path when there is no fixtures directory, which the test takes as a reason to
// skip.
std::string FixturePath(const std::string& name) {
  const std::string dir = testsupport::SharedFixturesDir();
  return dir.empty() ? std::string() : dir + "/nrbf/" + name;
}

// Binary mode keeps the platform from translating line ends. A file that cannot be opened yields
// an empty vector.
std::vector<std::uint8_t> Bytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

class FixtureRoundTrip : public ::testing::TestWithParam<const char*> {};

TEST_P(FixtureRoundTrip, ReadsAndRewritesIdentically) {
  const std::string path = FixturePath(GetParam());
  // Missing fixtures skip the test instead of failing it, so the suite also runs where they are
  // not installed.
  if (path.empty() || !std::filesystem::exists(path)) GTEST_SKIP() << "shared fixtures absent";
  const auto bytes = Bytes(path);
  NrbfGraph g;
  std::string error;
  ASSERT_TRUE(NrbfReader::Read(bytes, g, &error)) << error;
  std::vector<std::uint8_t> out;
  ASSERT_TRUE(NrbfWriter::Write(g, out, &error)) << error;
  // Equal sizes are settled first, so the loop below can index both buffers.
  ASSERT_EQ(out.size(), bytes.size());
  // Comparing byte by byte stops at the first difference and names its offset, which can be looked
  // up in the stream.
  for (std::size_t i = 0; i < out.size(); ++i) ASSERT_EQ(out[i], bytes[i]) << "first difference at byte " << i;
}

INSTANTIATE_TEST_SUITE_P(Platform, FixtureRoundTrip,
                         ::testing::Values("corefx_list_int_empty.bin", "corefx_list_int_5_7_9.bin",
                                           "corefx_dict_int_int_new.bin", "corefx_dict_int_int_cap4.bin",
                                           "sharplearning_dict_string_int.bin", "tvarney_game_data.dat",
                                           "tvarney_string_array.dat", "gen_mono68_prefs_empty.bin",
                                           "gen_mono68_prefs_cleared.bin", "gen_mono68_prefs_filled.bin",
                                           "gen_mono68_savedata.bin"),
                         [](const auto& info) {
                           std::string n = info.param;
                           // Test names may not hold characters such as dots, so
                           // gen_mono68_savedata.bin becomes gen_mono68_savedata_bin. The cast is
                           // needed because isalnum is undefined for negative char values.
                           for (char& c : n)
                             if (!isalnum(static_cast<unsigned char>(c))) c = '_';
                           return n;
                         });

}  // namespace
}  // namespace engine::serial
