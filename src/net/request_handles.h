// Request handles: the number a request carries so that its reply can be
// matched to it. A handle is a sequence number (1..400) turned into the
// product of two primes, with the count of its 1 bits in the high byte:
// a corrupted handle, or one made before a restart with another multiplier,
// fails the check instead of matching a wrong request.
//
// Pure functions, plus RequestSequence, the thread-safe counter.
#pragma once

#include <array>
#include <atomic>
#include <cstdint>

namespace q6::net {

inline constexpr int kSequenceCount = 400;   // sequence numbers 1..400, then 1 again
inline constexpr int kMultiplierCount = 100;

// The 400 consecutive primes 313..3301; entry i belongs to sequence i + 1.
const std::array<uint32_t, kSequenceCount>& SequencePrimes();
// The 100 consecutive primes 3307..4093.
const std::array<uint32_t, kMultiplierCount>& MultiplierPrimes();

// The multiplier index (0..99) from a fast-moving counter: the low 32 bits
// with their trailing zero bits dropped, modulo 100.
int ChooseMultiplierIndex(uint64_t performance_counter);

// seq 1..400, k 0..99.
uint32_t MakeHandle(int seq, int k);
// The sequence number that made the handle with multiplier k, or 0.
int HandleToSeq(uint32_t handle, int k);

// The process's sequence counter: 1, 2, ..., 400, 1, ... Safe from any
// thread; two callers never get the same number from one turn.
class RequestSequence {
 public:
  int Next();

 private:
  std::atomic<int32_t> counter_{0};  // 0 when the library is loaded
};

}  // namespace q6::net
