// Result strings: every text an export returns is an automation string that
// carries the code-page-950 bytes unchanged. The caller owns it.
#pragma once

#include <string_view>

#include "q6.h"

namespace q6 {

// MakeResult: a new result string holding exactly these bytes.
q6_result MakeResult(std::string_view text);

// Arguments: a null pointer counts as empty text.
inline std::string_view Arg(const char* s) { return s ? std::string_view(s) : std::string_view(); }

}  // namespace q6
