// Golden records: a fixed-width record written out piece by piece, each
// piece at the offset the record's description gives it, so a test states
// every byte without going through the layout tables the code uses.
#pragma once

#include <gtest/gtest.h>

#include <cstddef>
#include <initializer_list>
#include <string>
#include <string_view>
#include <utility>

namespace q6::testing {

// The pieces joined; each must start where the one before it ended, and the
// whole must be `width` bytes (a slip in the test itself fails here).
inline std::string Golden(size_t width, std::initializer_list<std::pair<size_t, std::string_view>> pieces) {
  std::string record;
  for (const auto& [offset, text] : pieces) {
    EXPECT_EQ(offset, record.size()) << "golden piece \"" << text << "\" is out of place";
    record += text;
  }
  EXPECT_EQ(record.size(), width) << "golden record of the wrong width";
  return record;
}

inline std::string Zeros(size_t n) { return std::string(n, '0'); }
inline std::string Blanks(size_t n) { return std::string(n, ' '); }

}  // namespace q6::testing
