// Buffers reused from call to call, so that a steady stream of orders (or
// replies) allocates none: a call leases a buffer (with the room its last
// user left in it) and gives it back when the lease ends. The pool keeps at
// most `kept` buffers, and none whose room grew beyond `max_room`, so an
// unusually large request or reply is freed rather than pinned.
//
// The pools the component uses are made once and never destroyed, so a
// lease is safe at any time, also in the exit handlers (a thread_local
// buffer is not: the main thread's are destroyed before them).
//
// Threading: any thread; one mutex guards the kept buffers and is held only
// to move one in or out.
#pragma once

#include <cstddef>
#include <utility>
#include <vector>

#include "platform/sync.h"

namespace q6 {

template <class Buffer>  // has capacity(), is cheap to move
class ReusePool {
 public:
  ReusePool(size_t kept, size_t max_room) : kept_(kept), max_room_(max_room) { free_.reserve(kept); }
  ReusePool(const ReusePool&) = delete;
  ReusePool& operator=(const ReusePool&) = delete;

  class Lease {
   public:
    explicit Lease(ReusePool& pool) : pool_(pool), buffer_(pool.Take()) {}
    ~Lease() { pool_.Give(std::move(buffer_)); }
    Lease(const Lease&) = delete;
    Lease& operator=(const Lease&) = delete;
    Buffer& operator*() { return buffer_; }
    Buffer* operator->() { return &buffer_; }

   private:
    ReusePool& pool_;
    Buffer buffer_;
  };

  Buffer Take() {
    platform::MutexLock lock(mutex_);
    if (free_.empty()) return Buffer();
    Buffer buffer = std::move(free_.back());
    free_.pop_back();
    return buffer;
  }

  void Give(Buffer&& buffer) {
    // A buffer with less room than this is one moved from (a string keeps
    // its inline room): keeping it would only hand out an empty buffer.
    constexpr size_t kMinRoom = 64;
    if (buffer.capacity() < kMinRoom || buffer.capacity() > max_room_) return;
    platform::MutexLock lock(mutex_);
    if (free_.size() < kept_) free_.push_back(std::move(buffer));
  }

 private:
  const size_t kept_;
  const size_t max_room_;
  platform::Mutex mutex_;
  std::vector<Buffer> free_;  // guarded by mutex_
};

}  // namespace q6
