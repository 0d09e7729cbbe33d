// The operation log as the order and query flows write to it: lines
// already formatted, so that the flows are tested with a fake log. The
// exports implement it over the process's log.
//
// Threading: Write and Enabled may be called from any thread.
#pragma once

#include <cstdarg>
#include <cstdint>
#include <string>

namespace q6 {

class LineLog {
 public:
  virtual ~LineLog() = default;
  virtual void Write(uint32_t level, const std::string& line) = 0;
  // The line as a format and its arguments (printf conventions). The
  // process's log formats it once, straight into its queued block; this
  // default formats it into a string for Write.
  virtual void WriteV(uint32_t level, const char* format, va_list args);
  // False when lines of this level would be dropped: callers skip
  // formatting them.
  virtual bool Enabled(uint32_t level) const { return level != 0; }
};

// Formats a log line (printf conventions) and writes it; nothing is
// formatted when the log does not take the level.
void LogLine(LineLog& log, uint32_t level, const char* format, ...) __attribute__((format(printf, 3, 4)));

}  // namespace q6
