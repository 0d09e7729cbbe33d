// Automation strings laid out as on Windows: [uint32 byte count][bytes][0][0].
#include <cstdlib>
#include <cstring>

#include "platform/bstr.h"

namespace q6::platform {

Bstr AllocByteString(const char* bytes, uint32_t length) {
  char* block = static_cast<char*>(std::malloc(sizeof(uint32_t) + length + 2));
  if (block == nullptr) std::abort();  // no text exists for a failed allocation
  std::memcpy(block, &length, sizeof length);
  char* s = block + sizeof(uint32_t);
  if (bytes != nullptr && length > 0) std::memcpy(s, bytes, length);
  else if (length > 0) std::memset(s, 0, length);
  s[length] = '\0';
  s[length + 1] = '\0';
  return s;
}

Bstr AllocWideString(const char16_t* units, uint32_t count) {
  return AllocByteString(reinterpret_cast<const char*>(units), count * 2);
}

uint32_t ByteStringLength(const char* s) {
  if (s == nullptr) return 0;
  uint32_t length;
  std::memcpy(&length, s - sizeof(uint32_t), sizeof length);
  return length;
}

void FreeString(char* s) {
  if (s != nullptr) std::free(s - sizeof(uint32_t));
}

}  // namespace q6::platform
