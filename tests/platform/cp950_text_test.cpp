#include "platform/cp950_text.h"

#include <gtest/gtest.h>

namespace {

using namespace q6::platform;

// "\xA5\x5C" and "\xA4\x40" are double-byte characters whose trail bytes are
// '\' and '@'; "\xB0\x61" has a Latin letter as its trail byte.
TEST(Cp950Text, TrailBytesAreNeverTakenForCharacters) {
  EXPECT_EQ(TrimCp950(" \t\xA4\x20x \r\n"), "\xA4\x20x");
  EXPECT_EQ(TrimCp950("\xA4\x20"), "\xA4\x20");
  EXPECT_EQ(TrimCp950(" \r\n"), "");

  std::string id = "ab\xB0\x61z\xFE";
  UpperCaseCp950Letters(id);
  EXPECT_EQ(id, "AB\xB0\x61Z\xFE");

  EXPECT_TRUE(ContainsCp950Word("x Error: y", "Error"));
  EXPECT_FALSE(ContainsCp950Word("\xA5" "Error", "Error"));  // 'E' is a trail byte
  EXPECT_TRUE(ContainsCp950Word("\xA5\x5C" "Error", "Error"));
}

}  // namespace
