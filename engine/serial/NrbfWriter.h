#pragma once
// Writes an object graph as one MS-NRBF stream, record for record as the
// platform's own binary formatter does: objects breadth-first in order of
// first reference, strings inline at first use, value types (key-value
// pairs) nested with negative ids, repeated class layouts as ClassWithId
// records, null runs compressed, and ids drawn from the formatter's single
// counter (which also advances on every repeated reference).
#include <cstdint>
#include <string>
#include <vector>

#include "engine/serial/NrbfGraph.h"

namespace engine::serial {

class NrbfWriter {
 public:
  // Returns false and sets *error when the graph refers to a missing object
  // or nests inline objects in a cycle.
  static bool Write(const NrbfGraph& graph, std::vector<std::uint8_t>& out, std::string* error);
};

}  // namespace engine::serial
