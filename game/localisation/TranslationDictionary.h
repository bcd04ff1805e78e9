#pragma once
// One language's texts: key -> text, keeping the order of the table so that
// everything built from a whole dictionary (font atlas texts) is repeatable.
#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

namespace game {

class TranslationDictionary {
 public:
  using Entry = std::pair<std::string, std::string>;

  // Adds the pair unless the key is already present (the first one wins).
  // Returns whether it was added.
  bool Add(std::string key, std::string text);
  // The text of a key, or nullptr when the key is absent.
  const std::string* Find(std::string_view key) const;
  bool Contains(std::string_view key) const { return Find(key) != nullptr; }

  const std::vector<Entry>& entries() const { return entries_; }
  std::size_t size() const { return entries_.size(); }
  bool empty() const { return entries_.empty(); }
  void Clear();

 private:
  struct Hash {
    using is_transparent = void;
    std::size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
  };
  std::vector<Entry> entries_;
  std::unordered_map<std::string, std::size_t, Hash, std::equal_to<>> index_;
};

}  // namespace game
