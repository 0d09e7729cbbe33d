/*
 * Checks request handles against two prime tables that are built on first use. A handle passes
 * only when its high byte equals the popcount of its low 24 bits, and those 24 bits are a
 * multiplier prime times a sequence prime. BreakHandle keeps the product but raises the high byte
 * by one.
 */
#include "sim/wire/handle_check.h"

#include <bit>
#include <vector>

namespace q6sim {
namespace {

constexpr uint32_t kFirstSequencePrime = 313;
constexpr uint32_t kFirstMultiplierPrime = 3307;
constexpr int kSequenceCount = 400;
constexpr int kMultiplierCount = 100;

bool IsPrime(uint32_t n) {
  if (n < 2) return false;
  // Trial division up to the square root, enough for these small table values.
  for (uint32_t d = 2; d * d <= n; ++d)
    if (n % d == 0) return false;
  return true;
}

std::vector<uint32_t> PrimesFrom(uint32_t first, int count) {
  std::vector<uint32_t> out;
  for (uint32_t n = first; static_cast<int>(out.size()) < count; ++n)
    if (IsPrime(n)) out.push_back(n);
  return out;
}

uint32_t LowBitCount(uint32_t handle) { return static_cast<uint32_t>(std::popcount(handle & 0xFFFFFFu)); }

}  // namespace

std::optional<HandleInfo> DecodeHandle(uint32_t handle) {
  // Function-local statics are built once, on the first call, and their initialisation is
  // thread-safe.
  static const std::vector<uint32_t> sequence = PrimesFrom(kFirstSequencePrime, kSequenceCount);
  static const std::vector<uint32_t> multiplier = PrimesFrom(kFirstMultiplierPrime, kMultiplierCount);
  // Example: low bits 0x000003 hold two 1 bits, so the high byte must be 0x02.
  if ((handle >> 24) != LowBitCount(handle)) return std::nullopt;
  uint32_t product = handle & 0xFFFFFFu;
  for (int k = 0; k < kMultiplierCount; ++k) {
    if (product % multiplier[k] != 0) continue;
    uint32_t s = product / multiplier[k];
    for (int i = 0; i < kSequenceCount; ++i)
      if (sequence[i] == s) return HandleInfo{i + 1, k};
  }
  return std::nullopt;
}

uint32_t BreakHandle(uint32_t handle) {
  // The bit count is at most 24, so count+1 fits the high byte and never equals the count, which
  // makes DecodeHandle reject the result.
  return (handle & 0xFFFFFFu) | ((LowBitCount(handle) + 1) << 24);
}

}  // namespace q6sim
