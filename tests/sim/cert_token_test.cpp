// The certificate-registration token: field decoding, structure, and the
// signed content rule.
#include <gtest/gtest.h>

#include "sim/records/cert_token.h"

namespace q6sim {
namespace {

TEST(SimCertToken, DecodesFields) {
  struct Case {
    const char* encoded;
    std::optional<std::string> decoded;
  } cases[] = {
      {"aZ09", "aZ09"},
      {"A1+++", "A1   "},
      {"%2b%2f%3d", "+/="},
      {"%00%ff", std::string("\0\xff", 2)},
      {"%zz", std::nullopt},
      {"%4", std::nullopt},
      {"a-b", std::nullopt},   // a hyphen must have been encoded
      {"a/b", std::nullopt},
  };
  for (const Case& c : cases) EXPECT_EQ(DecodeTokenField(c.encoded), c.decoded) << c.encoded;
}

TEST(SimCertToken, ParsesSignatureAndKey) {
  std::string error;
  // "MII+" encodes as "MII%2b"; the key "DEMO0001  " has two blanks.
  std::string token = std::string("0000") + "0006" + "MII%2b" + "0000" + "0010" + "DEMO0001++";
  token.resize(kCertTokenArea, '\0');
  auto parsed = ParseCertToken(token, &error);
  ASSERT_TRUE(parsed) << error;
  EXPECT_EQ(parsed->signature, "MII+");
  EXPECT_EQ(parsed->key, "DEMO0001  ");
}

TEST(SimCertToken, RefusesBrokenStructure) {
  const char* broken[] = {
      "",
      "00010003abc00000010DEMO000001",      // wrong tag
      "0000000Xabc00000010DEMO000001",      // length not digits
      "00000009abc",                        // signature shorter than its length
      "00000003abc00000009DEMO00001",       // key of 9 bytes
      "00000003abc00000010DEMO000001xyz",   // bytes after the key
  };
  for (const char* token : broken) {
    std::string error;
    EXPECT_FALSE(ParseCertToken(token, &error)) << token;
    EXPECT_FALSE(error.empty()) << token;
  }
}

TEST(SimCertToken, SignedContentRule) {
  struct Case {
    const char* content;
    bool matches;
  } cases[] = {
      {"EMO000001-123456-1", true},
      {"EMO000001-0-42", true},
      {"DEMO000001-123456-1", false},  // the first byte of the key stays out
      {"EMO000001-123456", false},
      {"EMO000001-12a-1", false},
      {"EMO000001--1", false},
      {"EMO000001-1-1-", false},
  };
  for (const Case& c : cases) EXPECT_EQ(SignedContentMatches(c.content, "DEMO000001"), c.matches) << c.content;
  EXPECT_TRUE(SignedContentMatches("BC       -7-3", "ABC       "));  // a short id keeps its blanks
}

}  // namespace
}  // namespace q6sim
