// Overwrites secrets before their memory goes back to the heap, so that a
// certificate password does not outlive the session in freed memory.
#pragma once

#include <string>

namespace q6::cert {

// Zeroes every byte of text (through a volatile pointer, so the compiler
// cannot drop the stores), then empties it.
inline void WipeText(std::string& text) {
  volatile char* p = text.data();
  for (size_t i = 0; i < text.size(); ++i) p[i] = 0;
  text.clear();
}

}  // namespace q6::cert
