#pragma once
// An insertion-ordered map that behaves like the platform's hash dictionary
// where it shows in a saved stream: enumeration follows entry slots (a new
// key reuses the slot of the last removed one), and the change counter
// (Version) and bucket count (HashSize) evolve as the platform's do.
#include <cstdint>
#include <optional>
#include <unordered_map>
#include <utility>
#include <vector>

#include "engine/serial/HashPrimes.h"

namespace engine::serial {

template <class K, class V>
class NetDictionary {
 public:
  const V* Find(const K& key) const {
    auto it = index_.find(key);
    return it == index_.end() ? nullptr : &slots_[it->second]->second;
  }
  bool Contains(const K& key) const { return index_.count(key) != 0; }

  // Adds the key or replaces its value.
  void Set(const K& key, V value) {
    ++version_;
    if (auto it = index_.find(key); it != index_.end()) {
      slots_[it->second]->second = std::move(value);
      return;
    }
    if (hashSize_ == 0) hashSize_ = HashPrimes::GetPrime(0);
    std::size_t slot;
    if (!freeSlots_.empty()) {
      slot = freeSlots_.back();
      freeSlots_.pop_back();
    } else {
      if (slots_.size() == static_cast<std::size_t>(hashSize_))
        hashSize_ = HashPrimes::ExpandPrime(static_cast<std::int32_t>(slots_.size()));
      slot = slots_.size();
      slots_.emplace_back();
    }
    slots_[slot].emplace(key, std::move(value));
    index_.emplace(key, slot);
  }

  bool Remove(const K& key) {
    auto it = index_.find(key);
    if (it == index_.end()) return false;
    slots_[it->second].reset();
    freeSlots_.push_back(it->second);
    index_.erase(it);
    ++version_;
    return true;
  }

  // Entries in the platform's enumeration order.
  template <class F>
  void ForEach(F&& fn) const {
    for (const auto& s : slots_)
      if (s) fn(s->first, s->second);
  }
  std::vector<std::pair<K, V>> Entries() const {
    std::vector<std::pair<K, V>> out;
    ForEach([&](const K& k, const V& v) { out.emplace_back(k, v); });
    return out;
  }

  std::size_t size() const { return index_.size(); }
  bool empty() const { return index_.empty(); }
  std::int32_t version() const { return version_; }
  std::int32_t hashSize() const { return hashSize_; }

  // Rebuilds the state a deserialised dictionary has: the buckets sized from
  // the stored HashSize, the pairs inserted in stream order, the stored Version.
  void Restore(std::int32_t version, std::int32_t hashSize, std::vector<std::pair<K, V>> pairs) {
    *this = NetDictionary();
    if (hashSize > 0 || !pairs.empty()) hashSize_ = HashPrimes::GetPrime(hashSize > 0 ? hashSize : 0);
    for (auto& [k, v] : pairs) Set(k, std::move(v));
    version_ = version;
  }

  friend bool operator==(const NetDictionary& a, const NetDictionary& b) { return a.Entries() == b.Entries(); }

 private:
  std::vector<std::optional<std::pair<K, V>>> slots_;
  std::vector<std::size_t> freeSlots_;
  std::unordered_map<K, std::size_t> index_;
  std::int32_t version_ = 0;
  std::int32_t hashSize_ = 0;
};

}  // namespace engine::serial
