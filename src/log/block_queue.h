// A first-in, first-out queue of pointers in one ring of slots that grows
// (doubling) when full and never shrinks, so that a steady stream of log
// lines queues and dequeues without touching the heap. Not thread-safe: the
// operation log guards it with its lock.
#pragma once

#include <cstddef>
#include <utility>
#include <vector>

namespace q6 {

template <typename T>
class PointerRing {
 public:
  bool empty() const { return size_ == 0; }
  size_t size() const { return size_; }

  void push_back(T* item) {
    if (size_ == slots_.size()) Grow();
    slots_[(head_ + size_) % slots_.size()] = item;
    ++size_;
  }
  T* front() const { return slots_[head_]; }
  T* pop_front() {
    T* item = slots_[head_];
    head_ = (head_ + 1) % slots_.size();
    --size_;
    return item;
  }
  template <typename Fn>
  void for_each(Fn fn) const {
    for (size_t i = 0; i < size_; ++i) fn(slots_[(head_ + i) % slots_.size()]);
  }

 private:
  void Grow() {
    std::vector<T*> bigger(slots_.empty() ? 64 : slots_.size() * 2);
    for (size_t i = 0; i < size_; ++i) bigger[i] = slots_[(head_ + i) % slots_.size()];
    slots_ = std::move(bigger);
    head_ = 0;
  }

  std::vector<T*> slots_;
  size_t head_ = 0;
  size_t size_ = 0;
};

}  // namespace q6
