#pragma once
// The bucket counts the platform's hash dictionary uses, so that a
// dictionary we write carries the HashSize the platform would have written.
#include <cstdint>

namespace engine::serial {

class HashPrimes {
 public:
  // The smallest bucket count of at least `min`.
  static std::int32_t GetPrime(std::int32_t min);
  // The bucket count after growing from `oldSize`.
  static std::int32_t ExpandPrime(std::int32_t oldSize);
};

}  // namespace engine::serial
