// Names of system-wide objects (the report event) that differ in every test
// process: ctest runs test processes side by side, and two that shared one
// event would wake (or drain) each other.
#pragma once

#include <cstdint>
#include <cstdio>
#include <random>
#include <string>

namespace q6::testing {

// A value for this process, the same on every call.
inline uint32_t ProcessTag() {
  static const uint32_t tag = std::random_device{}() | 0x01000000u;
  return tag;
}

// prefix followed by the process's tag in hexadecimal.
inline std::string UniqueEventName(const std::string& prefix) {
  char tag[16];
  std::snprintf(tag, sizeof tag, "%08X", ProcessTag());
  return prefix + tag;
}

}  // namespace q6::testing
