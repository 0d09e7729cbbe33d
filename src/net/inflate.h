// Inflating compressed reply bodies (a zlib stream with header and
// checksum) with zlib's one-shot uncompress. The inflated size is not sent,
// so the output buffer grows by factors 2, 5, 8, ... of the compressed size
// until the stream fits. Pure apart from the optional debug lines.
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

// The inflated bytes, or nothing when the stream is damaged, truncated or
// too large. Each attempt is reported to `debug` when given.
std::optional<std::vector<uint8_t>> InflateReplyBody(const uint8_t* body, size_t length,
                                                     const DebugLine& debug = nullptr,
                                                     size_t max_length = kMaxInflatedLength);

}  // namespace q6::net
