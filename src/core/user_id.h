// The user id as every request carries it.
#pragma once

#include <string>
#include <string_view>

namespace q6 {

// Pads with blanks on the right to at least 10 characters (a longer id stays
// whole) and upper-cases single-byte letters, stepping over double-byte
// characters so that a trail byte that happens to be a letter is untouched.
std::string NormalizeUserId(std::string_view id);

}  // namespace q6
