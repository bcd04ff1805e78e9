/*
 * Stores the pairs in a vector in insertion order, with a hash index from key to vector position
 * for lookup.
 */
#include "game/localisation/TranslationDictionary.h"

namespace game {

bool TranslationDictionary::Add(std::string key, std::string text) {
  if (index_.find(std::string_view(key)) != index_.end()) return false;
  // The index takes its own copy of the key, and the size before the append is the new entry's
  // position, so this must precede the move below.
  index_.emplace(key, entries_.size());
  entries_.emplace_back(std::move(key), std::move(text));
  return true;
}

const std::string* TranslationDictionary::Find(std::string_view key) const {
  auto it = index_.find(key);
  // The pointer refers into entries_, so a later Add or Clear can invalidate it.
  return it == index_.end() ? nullptr : &entries_[it->second].second;
}

void TranslationDictionary::Clear() {
  entries_.clear();
  index_.clear();
}

}  // namespace game
