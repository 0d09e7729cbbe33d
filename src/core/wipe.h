// Overwrites secrets before their memory goes back to the heap, so that a
// password does not outlive the session in freed memory.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace q6 {

// Zeroes n bytes through a volatile pointer, so the compiler cannot drop
// the stores as dead.
inline void WipeBytes(void* data, size_t n) {
  volatile unsigned char* p = static_cast<unsigned char*>(data);
  for (size_t i = 0; i < n; ++i) p[i] = 0;
}

// Fills n bytes with value, as WipeBytes does (for buffers whose wiped
// content is given).
inline void FillBytes(void* data, size_t n, unsigned char value) {
  volatile unsigned char* p = static_cast<unsigned char*>(data);
  for (size_t i = 0; i < n; ++i) p[i] = value;
}

// Zeroes every byte the string owns (its whole capacity), then empties it.
inline void WipeText(std::string& text) {
  text.resize(text.capacity());
  WipeBytes(text.data(), text.size());
  text.clear();
}

inline void WipeBytes(std::vector<uint8_t>& bytes) { WipeBytes(bytes.data(), bytes.size()); }

}  // namespace q6
