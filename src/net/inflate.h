// Inflating compressed reply bodies (a zlib stream with header and
// checksum). The inflated size is not sent, so the stream is inflated once,
// into a buffer that starts at twice the compressed size and grows (by
// three compressed sizes at first, then doubling) until the stream ends or
// the size cap is reached. Pure apart from the optional debug lines.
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
// inflates to more than max_length bytes. Each buffer size is reported to
// `debug` when given.
std::optional<std::vector<uint8_t>> InflateReplyBody(const uint8_t* body, size_t length,
                                                     const DebugLine& debug = nullptr,
                                                     size_t max_length = kMaxInflatedLength);

}  // namespace q6::net
