// Inflating compressed reply bodies (a zlib stream with header and
// checksum). The inflated size is not sent, so it is estimated from the
// stream itself: the first pass gets room for four times the compressed
// size (text replies shrink four to eight times); when that is not enough,
// the ratio of the bytes produced to the bytes consumed so far tells how
// much the rest needs, and the next pass gets that room (at least twice
// the last), up to the size cap. A buffer handed in keeps its room from
// reply to reply, so a thread that inflates replies of a similar size
// neither allocates nor zero-fills again. Pure apart from the optional
// debug lines.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

namespace q6::net {

// Above this an inflated body is refused: no real reply comes near it, and
// a forged stream must not make the reader allocate without bound.
inline constexpr size_t kMaxInflatedLength = 64u << 20;

using DebugLine = std::function<void(const char* text)>;

// Inflates into *room, whose size is the room (grown as needed, never
// shrunk); returns the inflated length, or nothing when the stream is
// damaged, truncated or inflates to more than max_length bytes. Each room
// size a pass uses is reported to `debug` when given.
std::optional<size_t> InflateInto(std::vector<uint8_t>* room, const uint8_t* body, size_t length,
                                  const DebugLine& debug = nullptr, size_t max_length = kMaxInflatedLength);

// The inflated bytes in a buffer of their own (as InflateInto).
std::optional<std::vector<uint8_t>> InflateReplyBody(const uint8_t* body, size_t length,
                                                     const DebugLine& debug = nullptr,
                                                     size_t max_length = kMaxInflatedLength);

}  // namespace q6::net
