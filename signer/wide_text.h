// UTF-16 <-> UTF-8 for the library's arguments and results. File paths and
// certificate names are UTF-8 to OpenSSL and to the file system; the
// library's callers speak UTF-16 automation strings.
#pragma once

#include <string>
#include <string_view>

#include "platform/bstr.h"

namespace q6::signer {

// Unpaired surrogates become U+FFFD.
std::string Utf16ToUtf8(std::u16string_view text);
// Invalid sequences become U+FFFD.
std::u16string Utf8ToUtf16(std::string_view text);

// A new automation string holding text; the caller frees it.
platform::Bstr NewWideString(std::u16string_view text);

}  // namespace q6::signer
