#pragma once
// Asks the processor for the cache lines of [p, p + bytes) ahead of their
// use. Loops over cold objects call it a few items ahead, so that the reads
// of several items overlap instead of coming one after another. Never
// faults: a prefetch of memory that is not there is ignored.
#include <cstddef>

namespace engine {

inline void PrefetchBytes(const void* p, std::size_t bytes) {
  if (!p || bytes == 0) return;
  const char* b = static_cast<const char*>(p);
  for (std::size_t o = 0; o < bytes; o += 64) __builtin_prefetch(b + o);
  __builtin_prefetch(b + bytes - 1);
}

}  // namespace engine
