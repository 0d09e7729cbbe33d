// Counts every allocation of the process by thread: this malloc, calloc,
// realloc and the aligned forms replace the C library's for the whole
// process (the component's operator new calls malloc too) and count before
// handing on to the C library's allocator. Linked only into the order
// benchmark.
#include "counting_malloc.h"

#include <errno.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <atomic>
#include <cstddef>

extern "C" {
void* __libc_malloc(size_t size);
void* __libc_calloc(size_t count, size_t size);
void* __libc_realloc(void* block, size_t size);
void* __libc_memalign(size_t alignment, size_t size);
}

namespace q6::bench {
namespace {

// One slot per thread that ever allocated; a thread claims the next free
// slot at its first allocation. Past kSlots threads, allocations go to the
// last slot, which belongs to no thread.
struct Slot {
  std::atomic<int> tid{0};
  std::atomic<uint64_t> count{0};
};
constexpr int kSlots = 1024;
Slot slots[kSlots + 1];
std::atomic<int> used{0};
thread_local Slot* own = nullptr;  // static TLS of the executable: reading it allocates nothing

void Count() {
  Slot* slot = own;
  if (slot == nullptr) {
    const int i = used.fetch_add(1, std::memory_order_relaxed);
    slot = i < kSlots ? &slots[i] : &slots[kSlots];
    if (i < kSlots) slot->tid.store(static_cast<int>(::syscall(SYS_gettid)), std::memory_order_release);
    own = slot;
  }
  slot->count.fetch_add(1, std::memory_order_relaxed);
}

}  // namespace

uint64_t AllocationsOfThread(int tid) {
  uint64_t n = 0;
  const int claimed = used.load(std::memory_order_acquire);
  for (int i = 0; i < claimed && i < kSlots; ++i) {
    if (slots[i].tid.load(std::memory_order_acquire) == tid) n += slots[i].count.load(std::memory_order_relaxed);
  }
  return n;
}

uint64_t AllocationsOfThisThread() { return own ? own->count.load(std::memory_order_relaxed) : 0; }

}  // namespace q6::bench

extern "C" {

void* malloc(size_t size) {
  q6::bench::Count();
  return __libc_malloc(size);
}

void* calloc(size_t count, size_t size) {
  q6::bench::Count();
  return __libc_calloc(count, size);
}

void* realloc(void* block, size_t size) {
  q6::bench::Count();
  return __libc_realloc(block, size);
}

void* memalign(size_t alignment, size_t size) {
  q6::bench::Count();
  return __libc_memalign(alignment, size);
}

void* aligned_alloc(size_t alignment, size_t size) {
  q6::bench::Count();
  return __libc_memalign(alignment, size);
}

int posix_memalign(void** block, size_t alignment, size_t size) {
  q6::bench::Count();
  *block = __libc_memalign(alignment, size);
  return *block != nullptr ? 0 : ENOMEM;
}

}  // extern "C"
