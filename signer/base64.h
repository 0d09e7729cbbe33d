// Base64 of the signatures and certificates the entry points return.
#pragma once

#include <string>
#include <string_view>

namespace q6::signer {

// Standard alphabet with padding, on one line.
std::string Base64(std::string_view bytes);

}  // namespace q6::signer
