// The trace: one time-stamped UTF-8 line per event, handed to a sink (the
// program writes them to stdout; tests usually pass none). Thread-safe.
#pragma once

#include <functional>
#include <mutex>
#include <string>

#include "platform/clock.h"

namespace q6sim {

using TraceSink = std::function<void(const std::string& line)>;

class Tracer {
 public:
  Tracer(q6::platform::Clock& clock, TraceSink sink) : clock_(clock), sink_(std::move(sink)) {}
  void Line(const std::string& text);
  // "[HH:MM:SS.mmm] " of now.
  std::string Stamp() const;

 private:
  q6::platform::Clock& clock_;
  std::mutex mutex_;  // keeps lines whole when threads trace at once
  TraceSink sink_;
};

}  // namespace q6sim
