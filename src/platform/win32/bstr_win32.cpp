// Automation strings from oleaut32, so that a host frees every result with
// SysFreeString.
#include <windows.h>
#include <oleauto.h>

#include <cstdlib>

#include "platform/bstr.h"

namespace q6::platform {

Bstr AllocByteString(const char* bytes, uint32_t length) {
  BSTR s = SysAllocStringByteLen(bytes, length);
  if (s == nullptr) std::abort();  // no text exists for a failed allocation
  return reinterpret_cast<char*>(s);
}

Bstr AllocWideString(const char16_t* units, uint32_t count) {
  BSTR s = SysAllocStringLen(reinterpret_cast<const OLECHAR*>(units), count);
  if (s == nullptr) std::abort();
  return reinterpret_cast<char*>(s);
}

uint32_t ByteStringLength(const char* s) {
  return s == nullptr ? 0 : SysStringByteLen(reinterpret_cast<BSTR>(const_cast<char*>(s)));
}

void FreeString(char* s) { SysFreeString(reinterpret_cast<BSTR>(s)); }

}  // namespace q6::platform
