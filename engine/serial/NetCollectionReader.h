#pragma once
// Reads the platform's generic dictionary and list objects out of a graph,
// whatever type names the stream gives them: a dictionary by its Version,
// HashSize and KeyValuePairs members (3 or 4 members), a list by _items and
// _size.
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "engine/serial/NrbfGraph.h"

namespace engine::serial {

struct DictionaryContents {
  std::int32_t version = 0;
  std::int32_t hashSize = 0;
  std::vector<std::pair<Value, Value>> pairs;  // in stream order
};

class NetCollectionReader {
 public:
  static bool ReadDictionary(const NrbfGraph& g, const Object& dict, DictionaryContents& out, std::string* error);
  // The first _size items.
  static bool ReadList(const NrbfGraph& g, const Object& list, std::vector<Value>& out, std::string* error);
  // An integer member, or `fallback` when absent; false when it is not an integer.
  static bool IntegerMember(const NrbfGraph& g, const Object& obj, const char* name, std::int64_t fallback,
                            std::int64_t& out);
};

}  // namespace engine::serial
