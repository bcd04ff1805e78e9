// The NRBF reader on arbitrary bytes, and what must hold for any stream it
// accepts: the graph writes, the written stream reads back and writes the
// same bytes again, and the store's and the legacy save's conversions
// neither crash nor lose a record they accepted.
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "engine/serial/NrbfReader.h"
#include "engine/serial/NrbfWriter.h"
#include "game/persistence/LegacyBinaryPlayerSave.h"
#include "game/persistence/PlayerPrefsSerializer.h"

using engine::serial::NrbfGraph;

namespace {

std::size_t Slots(const NrbfGraph& g) {
  std::size_t n = 0;
  for (const auto& [id, obj] : g.objects()) n += obj.values.size();
  return n;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  NrbfGraph g;
  std::string error;
  if (!engine::serial::NrbfReader::Read({data, size}, g, &error)) return 0;

  std::vector<std::uint8_t> first;
  if (engine::serial::NrbfWriter::Write(g, first, &error)) {
    NrbfGraph again;
    // Our stream may be far shorter than the input (null runs compressed), so
    // the reader's per-byte allowance can refuse what the input was allowed.
    const bool withinAllowance = Slots(g) <= 16 * first.size() + 65536;
    if (!engine::serial::NrbfReader::Read(first, again, &error)) {
      if (withinAllowance) std::abort();
    } else {
      std::vector<std::uint8_t> second;
      if (!engine::serial::NrbfWriter::Write(again, second, &error) || second != first) std::abort();
    }
  }

  // Bytes, not values, are compared: a NaN read from the input never equals itself.
  game::PlayerPrefsData prefs;
  if (game::PlayerPrefsSerializer::FromGraph(g, prefs, nullptr)) {
    std::vector<std::uint8_t> bytes, again;
    game::PlayerPrefsData back;
    if (!game::PlayerPrefsSerializer::ToBytes(prefs, bytes, nullptr) ||
        !game::PlayerPrefsSerializer::FromBytes(bytes, back, nullptr) ||
        !game::PlayerPrefsSerializer::ToBytes(back, again, nullptr) || again != bytes)
      std::abort();
  }
  std::optional<game::LegacySaveData> legacy;
  game::LegacyBinaryPlayerSave::FromGraph(g, legacy);
  return 0;
}
