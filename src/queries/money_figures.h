// The binary money figures of the futures/options account information
// replies: IEEE 754 doubles in big-endian byte order, written for the
// caller as fixed-width decimal texts.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace q6::queries {

inline constexpr size_t kDoubleSize = 8;
inline constexpr size_t kFigureWidth = 20;
// A figure the reply does not carry.
inline constexpr std::string_view kMissingFigure = "00000000000000000000";

// The double whose 8 bytes start at `bytes`, most significant first.
double BigEndianDouble(const uint8_t* bytes);

// "%020f" in any locale: six decimals, zero-padded on the left to at least
// 20 characters, a minus sign in front of the zeros; infinities and NaN are
// blank-padded as the C runtime pads them.
std::string Figure(double value);

}  // namespace q6::queries
