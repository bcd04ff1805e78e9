#pragma once
// Builds objects in a graph in exactly the shapes the platform's serialiser
// gives its generic dictionaries and lists: one shared default comparer per
// key type, key-value pairs as inline value types, list item arrays with the
// capacity that adding one item at a time leaves, and one shared empty item
// array per item type.
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/serial/NetType.h"
#include "engine/serial/NrbfGraph.h"

namespace engine::serial {

class NetGraphBuilder {
 public:
  explicit NetGraphBuilder(NrbfGraph& graph) : g_(graph) {}

  // A string object; equal texts share one object.
  Value String(const std::string& text);
  // A Dictionary`2. `hashSize` 0 means the dictionary never had buckets
  // (written without a pair array, as the platform does).
  Value Dictionary(const NetType& key, const NetType& value, const std::vector<std::pair<Value, Value>>& pairs,
                   std::int32_t version, std::int32_t hashSize);
  // A List`1 of primitives or strings.
  Value List(const NetType& item, const std::vector<Value>& items, std::int32_t version);
  // A class object with typed members.
  Value Class(const std::string& name, const std::string& library, const std::vector<MemberInfo>& members,
              std::vector<Value> values);

  static std::int32_t ListCapacity(std::size_t size);

 private:
  std::shared_ptr<const ClassMetadata> Metadata(ClassMetadata meta);
  Value Comparer(const NetType& key);
  Value ItemArray(const NetType& item, const std::vector<Value>& items);

  NrbfGraph& g_;
  std::map<std::string, std::int32_t> strings_;
  std::map<std::string, std::shared_ptr<const ClassMetadata>> metadata_;
  std::map<std::string, std::int32_t> comparers_;
  std::map<std::string, std::int32_t> emptyArrays_;
};

}  // namespace engine::serial
