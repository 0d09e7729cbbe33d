// A text written and read from several threads.
#pragma once

#include <string>

#include "platform/sync.h"

namespace q6 {

class GuardedText {
 public:
  std::string Get() const {
    platform::MutexLock lock(mutex_);
    return text_;
  }
  void Set(std::string text) {
    platform::MutexLock lock(mutex_);
    text_ = std::move(text);
  }
  bool Empty() const {
    platform::MutexLock lock(mutex_);
    return text_.empty();
  }

 private:
  mutable platform::Mutex mutex_;
  std::string text_;
};

}  // namespace q6
