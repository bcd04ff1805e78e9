/*
 * Chooses bucket counts from a fixed ascending table of primes and, beyond its end, searches for
 * one by trial division. ExpandPrime doubles a size and passes it to GetPrime, with a cap near the
 * 32-bit limit.
 */
#include "engine/serial/HashPrimes.h"

#include <array>

namespace engine::serial {
namespace {

constexpr std::array<std::int32_t, 72> kPrimes = {
    3,       7,       11,      17,      23,      29,      37,      47,      59,      71,      89,      107,
    131,     163,     197,     239,     293,     353,     431,     521,     631,     761,     919,     1103,
    1327,    1597,    1931,    2333,    2801,    3371,    4049,    4861,    5839,    7013,    8419,    10103,
    12143,   14591,   17519,   21023,   25229,   30293,   36353,   43627,   52361,   62851,   75431,   90523,
    108631,  130363,  156437,  187751,  225307,  270371,  324449,  389357,  467237,  560689,  672827,  807403,
    968897,  1162687, 1395263, 1674319, 2009191, 2411033, 2893249, 3471899, 4166287, 4999559, 5999471, 7199369};

// Works in 64 bits so that d * d cannot overflow for candidates near the 32-bit limit.
bool IsPrime(std::int64_t n) {
  if (n < 2) return false;
  if (n % 2 == 0) return n == 2;
  for (std::int64_t d = 3; d * d <= n; d += 2)
    if (n % d == 0) return false;
  return true;
}

constexpr std::int32_t kHashPrime = 101;
constexpr std::int32_t kMaxPrimeArrayLength = 0x7FEFFFFD;

}  // namespace

std::int32_t HashPrimes::GetPrime(std::int32_t min) {
  for (std::int32_t p : kPrimes)
    if (p >= min) return p;
  // Setting the low bit starts the search at an odd number. Primes one above a multiple of 101 are
  // passed over.
  for (std::int64_t i = min | 1; i < 0x7FFFFFFF; i += 2)
    if (IsPrime(i) && (i - 1) % kHashPrime != 0) return static_cast<std::int32_t>(i);
  return min;
}

// Doubles in 64 bits, so the cap is compared with the true value: 3 grows to 7 (from 6) and 7 to
// 17 (from 14).
std::int32_t HashPrimes::ExpandPrime(std::int32_t oldSize) {
  const std::int64_t newSize = 2 * static_cast<std::int64_t>(oldSize);
  if (newSize > kMaxPrimeArrayLength && kMaxPrimeArrayLength > oldSize) return kMaxPrimeArrayLength;
  return GetPrime(static_cast<std::int32_t>(newSize));
}

}  // namespace engine::serial
