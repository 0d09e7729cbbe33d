#include "net/inflate.h"

#include <zlib.h>

#include <algorithm>
#include <climits>
#include <cstdio>

namespace q6::net {
namespace {

// Formats a line only when there is a sink for it.
void Debug(const DebugLine& debug, const char* format, auto... args) {
  if (!debug) return;
  char line[128];
  std::snprintf(line, sizeof line, format, args...);
  debug(line);
}

// Owns the inflate state for one body.
class Inflater {
 public:
  Inflater() { ok_ = inflateInit(&stream_) == Z_OK; }
  ~Inflater() {
    if (ok_) inflateEnd(&stream_);
  }
  Inflater(const Inflater&) = delete;
  Inflater& operator=(const Inflater&) = delete;
  bool ok() const { return ok_; }
  z_stream& stream() { return stream_; }

 private:
  z_stream stream_{};
  bool ok_ = false;
};

}  // namespace

std::optional<size_t> InflateInto(std::vector<uint8_t>* room, const uint8_t* body, size_t length,
                                  const DebugLine& debug, size_t max_length) {
  if (length == 0 || length > UINT_MAX) return std::nullopt;
  Debug(debug, "out=0x%08x\r\nin=%02X %02X - %02X %02X\r\nlen=%d", 0u, body[0], length > 1 ? body[1] : 0,
        length > 1 ? body[length - 2] : 0, body[length - 1], static_cast<int>(length));
  Inflater inflater;
  if (!inflater.ok()) return std::nullopt;
  z_stream& z = inflater.stream();
  z.next_in = const_cast<Bytef*>(body);
  z.avail_in = static_cast<uInt>(length);

  size_t capacity = std::min(std::max(4 * length, room->size()), max_length);
  for (;;) {
    if (room->size() < capacity) room->resize(capacity);
    Debug(debug, "GlobalAlloc( %d ) = %p\r\n", static_cast<int>(capacity), static_cast<void*>(room->data()));
    const size_t produced = z.total_out;
    z.next_out = room->data() + produced;
    z.avail_out = static_cast<uInt>(std::min<size_t>(capacity - produced, UINT_MAX));
    const int err = inflate(&z, Z_NO_FLUSH);
    Debug(debug, "nErr=%d\r\n", err);
    if (err == Z_STREAM_END) return static_cast<size_t>(z.total_out);
    // Room left but no end: the stream is damaged or truncated.
    if ((err != Z_OK && err != Z_BUF_ERROR) || z.avail_out > 0) return std::nullopt;
    if (capacity >= max_length) return std::nullopt;  // would inflate beyond the cap
    // The rest of the stream is taken to inflate as the part consumed so
    // far did, with an eighth more for safety; at least doubling keeps the
    // passes few when the estimate falls short.
    const size_t consumed = std::max<size_t>(z.total_in, 1);
    const double ratio = static_cast<double>(z.total_out) / static_cast<double>(consumed);
    const double estimate = static_cast<double>(z.total_out) + ratio * static_cast<double>(length - z.total_in) * 1.125;
    const size_t wanted = estimate >= static_cast<double>(max_length) ? max_length : static_cast<size_t>(estimate) + 64;
    capacity = std::min(std::max(wanted, 2 * capacity), max_length);
  }
}

std::optional<std::vector<uint8_t>> InflateReplyBody(const uint8_t* body, size_t length,
                                                     const DebugLine& debug, size_t max_length) {
  std::vector<uint8_t> out;
  std::optional<size_t> n = InflateInto(&out, body, length, debug, max_length);
  if (!n) return std::nullopt;
  out.resize(*n);
  return out;
}

}  // namespace q6::net
