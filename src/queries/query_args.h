// The text arguments of the query exports.
//
// An argument is nothing when the caller passed a null pointer; a missing
// argument is refused where an empty one might pass. All texts are
// code-page-950 bytes; lengths are byte counts.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace q6::queries {

using Arg = std::optional<std::string_view>;

inline Arg ArgOf(const char* text) { return text ? Arg(text) : std::nullopt; }
inline std::string_view TextOf(const Arg& arg) { return arg ? *arg : std::string_view(); }
inline bool HasLength(const Arg& arg, size_t n) { return arg && arg->size() == n; }
inline bool AtMost(const Arg& arg, size_t n) { return arg && arg->size() <= n; }
// As a parameter log line shows it: "(null)" for a missing argument.
inline std::string Shown(const Arg& arg) { return arg ? std::string(*arg) : std::string("(null)"); }

// The leading whole number of a text the way the C runtime's atoi reads it
// (blanks, sign, digits up to the first other character; 0 without digits),
// saturating instead of overflowing.
int64_t LeadingInteger(std::string_view text);

}  // namespace q6::queries
