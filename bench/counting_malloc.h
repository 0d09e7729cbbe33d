// Allocations counted by thread (counting_malloc.cpp replaces the process's
// malloc family). A thread's count includes every allocation since it
// started, whoever's code made it.
#pragma once

#include <cstdint>

namespace q6::bench {

// By kernel thread id (0 for a thread that never allocated).
uint64_t AllocationsOfThread(int tid);
uint64_t AllocationsOfThisThread();

}  // namespace q6::bench
