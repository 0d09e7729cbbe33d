// The text arguments of the exports, as the order and query code reads
// them, and the C runtime's atoi reading of a number in one.
//
// An argument is nothing when the caller passed a null pointer; that is
// told apart from an empty text because some checks refuse only a missing
// argument. All texts are code-page-950 bytes; lengths are byte counts.
// (core/result.h's q6::Arg is the exports' other reading, where a null
// pointer is simply empty; hence the namespace.)
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

namespace q6::args {

using Arg = std::optional<std::string_view>;

inline Arg ArgOf(const char* text) { return text ? Arg(text) : std::nullopt; }
inline std::string_view TextOf(const Arg& arg) { return arg ? *arg : std::string_view(); }
inline bool HasLength(const Arg& arg, size_t n) { return arg && arg->size() == n; }
inline bool AtMost(const Arg& arg, size_t n) { return arg && arg->size() <= n; }

// The value of a whole number the way the C runtime's atoi reads it:
// leading blanks, an optional sign, then digits up to the first other
// character; 0 when there are none. Saturates instead of overflowing.
int64_t LeadingInteger(std::string_view text);

}  // namespace q6::args
