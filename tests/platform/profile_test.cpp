/*
 * Checks ProfileStringFromText and ProfileIntFromText, which read INI text held in memory. The
 * sample uses CRLF lines, a comment line, a duplicated key, and a second section whose name
 * differs from the first only in case.
 */
#include <gtest/gtest.h>

#include "platform/profile.h"

namespace q6::platform {
namespace {

constexpr char kIni[] =
    "; settings\r\n"
    "[Other]\r\n"
    "Address=wrong\r\n"
    "[server]\r\n"
    "  address =  10.0.0.1  \r\n"
    "Port=443\r\n"
    "Quoted=\"a b\"\r\n"
    "Hex=0x1F\r\n"
    "Neg=-12abc\r\n"
    "Word=abc\r\n"
    "Port=999\r\n"
    "[Server]\r\n"
    "Late=1\r\n";

// Size counts a terminator, so size 3 leaves "44" and size 0 an empty string. "Late" sits only in
// the second [Server] section and is not found.
TEST(ProfileText, StringsFollowWindowsRules) {
  struct Case {
    const char* section;
    const char* key;
    const char* fallback;
    size_t size;
    const char* expected;
  } cases[] = {
      {"Server", "Address", "", 50, "10.0.0.1"},  // case-insensitive, blanks dropped
      {"SERVER", "PORT", "", 6, "443"},           // first key wins
      {"Server", "Port", "", 3, "44"},            // cut to size - 1
      {"Server", "Quoted", "", 50, "a b"},        // quotes removed
      {"Server", "Missing", "dflt", 50, "dflt"},
      {"Server", "Late", "none", 50, "none"},     // only the first section of a name
      {"Nowhere", "Address", "", 50, ""},
      {"Server", "Address", "", 0, ""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ProfileStringFromText(kIni, c.section, c.key, c.fallback, c.size), c.expected)
        << c.section << "/" << c.key << "/" << c.size;
  }
}

// "0x1F" reads as hex 31, "-12abc" stops at the first non-digit and gives -12, and "Word" gives 0
// rather than its fallback 7; only a missing key takes the fallback.
TEST(ProfileText, IntegersReadLikeGetPrivateProfileInt) {
  struct Case {
    const char* key;
    int fallback;
    int expected;
  } cases[] = {
      {"Port", 0, 443}, {"Hex", 0, 31}, {"Neg", 0, -12}, {"Word", 7, 0}, {"Missing", 10, 10},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ProfileIntFromText(kIni, "Server", c.key, c.fallback), c.expected) << c.key;
  }
}

}  // namespace
}  // namespace q6::platform
