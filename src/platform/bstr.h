// Automation strings (BSTR). The layout is the same on every platform: a
// 4-byte byte count stored just before the pointer, the bytes, then two zero
// bytes. The component's results carry code-page-950 bytes unchanged; the
// signing library's arguments and results carry UTF-16.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace q6::platform {

using Bstr = char*;  // points at the first byte; BSTR on Windows

// SysAllocStringByteLen: a copy of the bytes, terminated by two zero bytes.
Bstr AllocByteString(const char* bytes, uint32_t length);
// SysAllocStringLen over UTF-16 units.
Bstr AllocWideString(const char16_t* units, uint32_t count);
// SysStringByteLen: the stored byte count (0 for null).
uint32_t ByteStringLength(const char* s);
// SysFreeString: null is allowed.
void FreeString(char* s);

inline std::u16string_view WideStringView(const char* s) {
  return s ? std::u16string_view(reinterpret_cast<const char16_t*>(s), ByteStringLength(s) / 2)
           : std::u16string_view();
}

}  // namespace q6::platform
