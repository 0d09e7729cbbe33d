#include "cert/sign_token.h"

#include <gtest/gtest.h>

namespace q6::cert {
namespace {

TEST(SignTokenTest, EncodingKeepsDigitsAndLettersAndEscapesEverythingElse) {
  struct Case {
    std::string in;
    std::string out;
  };
  const Case cases[] = {
      {"0123456789", "0123456789"},
      {"AZaz", "AZaz"},
      {"A1 ", "A1+"},
      {"+/=", "%2b%2f%3d"},
      {std::string("\0\x7f", 2), "%00%7f"},
      {"\xa9\x65\xff", "%a9e%ff"},  // bytes of a Big5 pair are escaped one by one (0x65 is 'e')
      {"", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(EncodeTokenField(c.in), c.out) << c.in;
}

TEST(SignTokenTest, KeyIsCutOrBlankPaddedToTenBytes) {
  EXPECT_EQ(CacheKey("A123456789XY"), "A123456789");
  EXPECT_EQ(CacheKey("A123456"), "A123456   ");
  EXPECT_EQ(CacheKey(""), "          ");
}

TEST(SignTokenTest, SignedTextDropsTheKeysFirstByte) {
  EXPECT_EQ(SignedText("A123456789", 987654321012ULL, 3), "123456789-987654321012-3");
  EXPECT_EQ(SignedText("A123456   ", 5, 1), "123456   -5-1");
}

TEST(SignTokenTest, TokenCarriesEncodedSignatureAndKeyWithFourDigitLengths) {
  EXPECT_EQ(BuildSignToken("MI+b", "A123456   "), "00000006MI%2bb00000010A123456+++");
}

TEST(SignTokenTest, SignatureThatDoesNotFitIsRefusedNotCut) {
  // Fits the length field but not a registration body.
  EXPECT_FALSE(BuildSignToken(std::string(4096, 'M'), "A123456789"));
  // 3334 escaped bytes encode to 10002 characters: over four digits.
  EXPECT_FALSE(BuildSignToken(std::string(3334, '/'), "A123456789"));
  // The largest that fits: two 8-byte headers and the key leave 4070.
  std::optional<std::string> largest = BuildSignToken(std::string(4070, 'M'), "A123456789");
  ASSERT_TRUE(largest);
  EXPECT_EQ(largest->size(), kRegistrationTokenBytes);
}

TEST(SignTokenTest, RegistrationBodyIsTokenNulPaddedThenKey) {
  std::string body = RegistrationBody("0000", "A123456");
  ASSERT_EQ(body.size(), kRegistrationBodyBytes);
  EXPECT_EQ(body.substr(0, 4), "0000");
  EXPECT_EQ(body.find_first_not_of('\0', 4), kRegistrationTokenBytes);
  EXPECT_EQ(body.substr(kRegistrationTokenBytes), "A123456   ");
}

}  // namespace
}  // namespace q6::cert
