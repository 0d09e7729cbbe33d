// Pure start-up helpers: error texts, password bit planes, user ids, proxy
// credentials, the multiplier index.
#include <gtest/gtest.h>

#include "core/error_texts.h"
#include "core/password_store.h"
#include "core/session_state.h"
#include "core/user_id.h"
#include "q6/texts.h"

namespace q6 {
namespace {

TEST(ErrorTexts, ParsesCodesAndTextsFromOffsetSix) {
  std::string long_line = "000777" + std::string(100, 'y') + "\n";
  auto texts = ParseErrorTexts(
      "000123Bad thing\r\n"
      "  -45 minus\n"
      "short\n"
      "abcdefNo number\n"
      "000123Replaced\n" +
      long_line + "999999last line without break");
  EXPECT_EQ(texts[123], "Replaced\n");
  EXPECT_EQ(texts[-45], "minus\n");
  EXPECT_EQ(texts[777], std::string(93, 'y'));  // a line is read 99 characters at a time
  EXPECT_EQ(texts[999999], "last line without break");
  // Lines without a number, like the rest of the long line, count as code 0.
  EXPECT_EQ(texts[0], "y\n");
}

TEST(ErrorTexts, KeepsEveryLineOfALargeFile) {
  std::string file;
  for (int i = 1; i <= 5000; ++i) file += std::to_string(100000 + i) + "text " + std::to_string(i) + "\n";
  auto texts = ParseErrorTexts(file);
  EXPECT_EQ(texts.size(), 5000u);
  EXPECT_EQ(texts[104321], "text 4321\n");
}

TEST(PasswordPlanes, RoundTripAndLayout) {
  for (std::string pw : {std::string(), std::string("a"), std::string("pass1234"),
                         std::string("\xA5\x5C\xFF\x01 long password over sixteen", 32)}) {
    std::string planes = ToBitPlanes(pw);
    ASSERT_EQ(planes.size(), pw.size() * 8);
    EXPECT_EQ(FromBitPlanes(planes), pw);
  }
  // Plane for bit 1 first, then bit 2, ...: "ab" = 0x61 0x62.
  EXPECT_EQ(ToBitPlanes("ab").substr(0, 4), std::string("\x01\x00\x00\x02", 4));
}

TEST(PasswordStore, RecoverIntoBufferAndErase) {
  PasswordStore store;
  char buffer[32];
  EXPECT_EQ(store.Recover(buffer, sizeof buffer), 0u);
  EXPECT_STREQ(buffer, "");
  store.Store("secret");
  EXPECT_EQ(store.Recover(buffer, sizeof buffer), 6u);
  EXPECT_STREQ(buffer, "secret");
  EXPECT_EQ(store.Recover(buffer, 4), 3u);  // never past the buffer
  EXPECT_STREQ(buffer, "sec");
  store.Erase();
  EXPECT_TRUE(store.Empty());
}

TEST(UserId, PaddedAndUpperCasedByCharacter) {
  struct Case {
    std::string in, out;
  } cases[] = {
      {"a123", "A123      "},
      {"a123456789xy", "A123456789XY"},
      {"", "          "},
      // 0xA4 0x61 is one double-byte character whose trail byte is 'a'.
      {"\xA4" "a" "b", "\xA4" "a" "B       "},
      {"b\xA4", "B\xA4        "},  // a lone lead byte at the end
  };
  for (const Case& c : cases) EXPECT_EQ(NormalizeUserId(c.in), c.out) << c.in;
}

}  // namespace
}  // namespace q6

namespace {

TEST(NotSentText, IsAlwaysAFailureText) {
  q6::SessionState state;
  EXPECT_EQ(state.NotSentText(), q6::text::kNotSent);
  state.socket_error.Set("socket error : 32 @ stock_order2");
  EXPECT_EQ(state.NotSentText(), "Error: socket error : 32 @ stock_order2");
  state.socket_error.Set("Error: SERVER TIME-OUT @ login");
  EXPECT_EQ(state.NotSentText(), "Error: SERVER TIME-OUT @ login");
}

}  // namespace
