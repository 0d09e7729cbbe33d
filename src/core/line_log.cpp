/*
 * Formats printf-style lines for a LineLog: LogLine checks Enabled first, then WriteV formats into
 * a string and hands it to Write.
 */
#include "core/line_log.h"

#include <cstdarg>
#include <cstdio>
#include <vector>

namespace q6 {

void LineLog::WriteV(uint32_t level, const char* format, va_list args) {
  va_list copy;
  // The copy is spent on the first attempt so that args stays usable for the second pass, needed
  // when the text is 512 characters or longer.
  va_copy(copy, args);
  char small[512];  // most lines fit; longer ones are formatted a second time
  const int n = std::vsnprintf(small, sizeof small, format, copy);
  va_end(copy);
  std::string line;
  if (n > 0 && static_cast<size_t>(n) < sizeof small) {
    line.assign(small, static_cast<size_t>(n));
  } else if (n > 0) {
    std::vector<char> buffer(static_cast<size_t>(n) + 1);
    std::vsnprintf(buffer.data(), buffer.size(), format, args);
    line.assign(buffer.data(), static_cast<size_t>(n));
  }
  Write(level, line);
}

void LogLine(LineLog& log, uint32_t level, const char* format, ...) {
  if (!log.Enabled(level)) return;
  va_list args;
  va_start(args, format);
  log.WriteV(level, format, args);
  va_end(args);
}

}  // namespace q6
