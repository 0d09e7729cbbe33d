/*
 * Builds and checks request handles. Two prime tables are made at compile time. MakeHandle
 * multiplies a sequence prime by a multiplier prime and puts the product's bit count in the top
 * byte. HandleToSeq undoes this: it checks the bit count, divides by the multiplier and
 * binary-searches the quotient. RequestSequence::Next hands out 1..400 in turn through a
 * compare-exchange loop.
 */
#include "net/request_handles.h"

#include <algorithm>
#include <bit>

namespace q6::net {
namespace {

constexpr bool IsPrime(uint32_t n) {
  if (n < 2) return false;
  for (uint32_t d = 2; d * d <= n; ++d) {
    if (n % d == 0) return false;
  }
  return true;
}

// The `count` consecutive primes starting at `first` (itself a prime).
template <size_t count>
constexpr std::array<uint32_t, count> PrimesFrom(uint32_t first) {
  std::array<uint32_t, count> out{};
  uint32_t n = first;
  // n advances every round but i only on a prime, so the loop ends after exactly `count` primes.
  for (size_t i = 0; i < count; ++n) {
    if (IsPrime(n)) out[i++] = n;
  }
  return out;
}

constexpr auto kSequencePrimes = PrimesFrom<kSequenceCount>(313);
constexpr auto kMultiplierPrimes = PrimesFrom<kMultiplierCount>(3307);
static_assert(kSequencePrimes.back() == 3301);
static_assert(kMultiplierPrimes.back() == 4093);
// The product must leave the high byte free for the bit count.
static_assert(uint64_t{3301} * 4093 < (1u << 24));

// k is reduced modulo 100, so any non-negative k selects a table entry.
uint32_t Multiplier(int k) { return kMultiplierPrimes[static_cast<size_t>(k) % kMultiplierCount]; }

}  // namespace

const std::array<uint32_t, kSequenceCount>& SequencePrimes() { return kSequencePrimes; }
const std::array<uint32_t, kMultiplierCount>& MultiplierPrimes() { return kMultiplierPrimes; }

// Dropping trailing zeros keeps a counter that ticks in even steps from always giving the same
// index; for example 40 becomes 5, index 5. A zero counter gives index 0.
int ChooseMultiplierIndex(uint64_t performance_counter) {
  uint32_t v = static_cast<uint32_t>(performance_counter);
  while (v != 0 && (v & 1) == 0) v >>= 1;
  return static_cast<int>(v % kMultiplierCount);
}

uint32_t MakeHandle(int seq, int k) {
  const uint32_t p = kSequencePrimes[static_cast<size_t>(seq - 1)] * Multiplier(k);
  return p + (static_cast<uint32_t>(std::popcount(p)) << 24);
}

int HandleToSeq(uint32_t handle, int k) {
  const uint32_t q = handle & 0x00FFFFFFu;
  // A handle whose top byte is not the low 24 bits' bit count is rejected before any division.
  if ((handle >> 24) != static_cast<uint32_t>(std::popcount(q))) return 0;
  const uint32_t m = Multiplier(k);
  if (q % m != 0) return 0;
  // The primes are sorted, so the quotient is found by binary search.
  auto it = std::lower_bound(kSequencePrimes.begin(), kSequencePrimes.end(), q / m);
  if (it == kSequencePrimes.end() || *it != q / m) return 0;
  return static_cast<int>(it - kSequencePrimes.begin()) + 1;
}

int RequestSequence::Next() {
  int32_t current = counter_.load();
  int32_t next;
  do {
    // A negative counter restarts at 1. After 400 the count wraps to 1. A failed exchange reloads
    // `current` and the loop retries.
    next = std::max(current, int32_t{0}) + 1;
    if (next > kSequenceCount) next = 1;
  } while (!counter_.compare_exchange_weak(current, next));
  return next;
}

}  // namespace q6::net
