#include "net/inflate.h"

#include <zlib.h>

#include <cstdio>

namespace q6::net {
namespace {

void Debug(const DebugLine& debug, const char* format, auto... args) {
  if (!debug) return;
  char line[128];
  std::snprintf(line, sizeof line, format, args...);
  debug(line);
}

}  // namespace

std::optional<std::vector<uint8_t>> InflateReplyBody(const uint8_t* body, size_t length,
                                                     const DebugLine& debug, size_t max_length) {
  if (length == 0) return std::nullopt;
  Debug(debug, "out=0x%08x\r\nin=%02X %02X - %02X %02X\r\nlen=%d", 0u, body[0],
        length > 1 ? body[1] : 0, length > 1 ? body[length - 2] : 0, body[length - 1],
        static_cast<int>(length));
  std::vector<uint8_t> out;
  uLongf produced_before = 0;
  for (size_t factor = 2;; factor += 3) {
    const size_t capacity = factor * length;
    if (capacity > max_length) return std::nullopt;
    out.assign(capacity, 0);
    Debug(debug, "GlobalAlloc( %d ) = %p\r\n", static_cast<int>(capacity),
          static_cast<void*>(out.data()));
    uLongf produced = static_cast<uLongf>(capacity);
    const int err = uncompress(out.data(), &produced, body, static_cast<uLong>(length));
    Debug(debug, "nErr=%d\r\n", err);
    if (err == Z_OK) {
      out.resize(produced);
      return out;
    }
    if (err != Z_BUF_ERROR) return std::nullopt;
    // A stream that ends before filling the buffer, or that gives no more
    // output from a bigger buffer, is truncated: growing would never end.
    if (produced < capacity || produced <= produced_before) return std::nullopt;
    produced_before = produced;
  }
}

}  // namespace q6::net
