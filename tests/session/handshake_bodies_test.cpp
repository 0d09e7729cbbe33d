/*
 * Pins the exact bytes of each handshake request body and how the login, expiry and accounts
 * replies are read, including short, cut and non-numeric replies. It also checks the keep-alive
 * rule on a 32-bit millisecond tick that wraps. It checks how an exam record is built, checked
 * with CRC-8 and scrambled, and how many records the exam window admits in six minutes.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "session/exam_record.h"
#include "session/handshake_bodies.h"
#include "session/keep_alive.h"

namespace q6::session {
namespace {

// Lays the four octets into memory in the order given, so the bytes read a, b, c, d on any host.
// The bodies print them as a dotted address.
uint32_t Ip(unsigned a, unsigned b, unsigned c, unsigned d) {
  uint32_t v;
  unsigned char bytes[4] = {static_cast<unsigned char>(a), static_cast<unsigned char>(b),
                            static_cast<unsigned char>(c), static_cast<unsigned char>(d)};
  std::memcpy(&v, bytes, 4);
  return v;
}

TEST(HandshakeBodies, ByteExact) {
  // The version body is the text "  Q6   ", then the version, then the 10-byte id.
  EXPECT_EQ(VersionCheckBody("10010", "A123456789"), "  Q6   10010A123456789");
  // The login body is the 10-byte id, then the password space-padded or cut to 16 bytes, then 'V'.
  // A 20-byte password keeps "p234567890123456", giving 27 bytes in all.
  EXPECT_EQ(LoginBody("A123      ", "abc"), "A123      abc             V");
  EXPECT_EQ(LoginBody("A123456789", "p2345678901234567890"), "A123456789p234567890123456V");
  // The body is the id, a space, and the dotted address, space-padded to 26 bytes whatever the
  // address length: 10+1+12+3 here, 10+1+8+7 for 10.0.0.1.
  EXPECT_EQ(SignedAccountsBody("A123456789", Ip(192, 168, 1, 20)), "A123456789 192.168.1.20   ");
  EXPECT_EQ(SignedAccountsBody("A123456789", Ip(10, 0, 0, 1)).size(), 26u);
}

TEST(HandshakeBodies, LoginFlagAtByte75) {
  // The flag sits at index 75, so the reply needs at least 76 bytes.
  EXPECT_FALSE(ReadLoginFlag(std::string(75, 'x')).has_value());
  EXPECT_EQ(ReadLoginFlag(std::string(75, 'x') + "1"), '1');
}

TEST(HandshakeBodies, ExpiryDateDigitByDigit) {
  // The date is read from the 8 ASCII digits at offset 8.
  std::string raw = std::string(8, '\0') + "20261231";
  auto d = ReadExpiryDate(raw);
  ASSERT_TRUE(d.has_value());
  EXPECT_EQ(d->year, 2026);
  EXPECT_EQ(d->month, 12);
  EXPECT_EQ(d->day, 31);
  EXPECT_FALSE(ReadExpiryDate("short").has_value());
}

// Lays out a 65-byte account record: holder at 0..9, market at 10, branch at 11..17, account at
// 18..24, and text at 25..64. The text is 40 bytes, which is why text.size() is 40.
std::string AccountRecordBytes(const std::string& holder, char market, const std::string& branch,
                               const std::string& account, const std::string& text) {
  std::string r(65, '\0');
  r.replace(0, holder.size(), holder);
  r[10] = market;
  r.replace(11, branch.size(), branch);
  r.replace(18, account.size(), account);
  r.replace(25, text.size(), text);
  return r;
}

TEST(HandshakeBodies, AccountsReplyReadsOnlyWhatIsThere) {
  std::string a = AccountRecordBytes("A123456789", 'S', "9A95", "1234567", "stock");
  std::string b = AccountRecordBytes("A123456789", 'F', "F000000", "7654321", "futures");
  // count is the value of the 4-character prefix, while records counts only the complete 65-byte
  // records present. A non-digit prefix gives 0 for both, and a one-byte "2" still yields count 2
  // but no records.
  struct Case {
    std::string body;
    int count;
    size_t records;
  } cases[] = {
      {"0002" + a + b, 2, 2},
      {"0003" + a + b + a, 3, 3},
      {"0000", 0, 0},
      {"x002" + a, 0, 0},
      {"0009" + a + b, 9, 2},          // claims more than the body holds
      {"0002" + a + b.substr(0, 30), 2, 1},  // a cut record is not read
      {"2" , 2, 0},
  };
  for (const Case& c : cases) {
    AccountsReply r = ParseAccountsReply(c.body);
    EXPECT_EQ(r.count, c.count) << c.body.substr(0, 4);
    EXPECT_EQ(r.accounts.size(), c.records) << c.body.substr(0, 4);
  }
  AccountsReply r = ParseAccountsReply("0002" + a + b);
  EXPECT_EQ(r.accounts[0].holder_id, "A123456789");
  EXPECT_EQ(r.accounts[0].branch, "9A95");
  EXPECT_EQ(r.accounts[1].market, 'F');
  EXPECT_EQ(r.accounts[1].account, "7654321");
  EXPECT_EQ(r.accounts[1].text.size(), 40u);
}

TEST(HandshakeBodies, RegistrationBodies) {
  std::string id = IdRegistrationBody('Y', "A123456789");
  // The body is the flag, "001", the 10-byte id, 14 NULs, then "00000004".
  EXPECT_EQ(id, std::string("Y001A123456789") + std::string(14, '\0') + "00000004");
  std::vector<AccountRecord> accounts(2);
  accounts[0].market = 'S';
  accounts[0].branch = "9A95";
  accounts[0].account = "1234567";
  accounts[1].market = 'F';
  accounts[1].branch = "F000000";
  accounts[1].account = "76543";
  std::string body = AccountsRegistrationBody('N', accounts);
  // The 4-byte header plus 32 bytes per account gives 4+2*32 = 68. Each entry holds the market,
  // the branch space-padded to 7 and the account followed by NULs (7+9 or 5+11 bytes), then
  // "00000008".
  ASSERT_EQ(body.size(), 68u);
  EXPECT_EQ(body.substr(0, 4), "N002");
  EXPECT_EQ(body.substr(4, 32), std::string("S9A95   1234567") + std::string(9, '\0') + "00000008");
  EXPECT_EQ(body.substr(36, 32), std::string("FF00000076543") + std::string(11, '\0') + "00000008");
  // With no accounts, only the header "Y000" remains.
  EXPECT_EQ(AccountsRegistrationBody('Y', {}), "Y000");
}

// With no wrap, the keep-alive is due once now-last reaches 30000. When now is below last, these
// cases count from zero: 29999 is not yet due even though 34095 ms passed modulo 2^32, and 30000
// gives kDueAfterWrap.
TEST(KeepAlive, ThirtySecondsOnTheWrappingTick) {
  struct Case {
    uint32_t last, now;
    KeepAlive expected;
  } cases[] = {
      {1000, 30999, KeepAlive::kNotYet},
      {1000, 31000, KeepAlive::kDue},
      {0xFFFFF000u, 100, KeepAlive::kNotYet},      // just wrapped
      {0xFFFFF000u, 29999, KeepAlive::kNotYet},
      {0xFFFFF000u, 30000, KeepAlive::kDueAfterWrap},
      {5000, 5000, KeepAlive::kNotYet},
  };
  for (const Case& c : cases) EXPECT_EQ(KeepAliveDue(c.last, c.now), c.expected) << c.last << " " << c.now;
}

// "123456789" is the usual CRC check string; 0xF4 pins which CRC-8 parameters Crc8 uses.
TEST(ExamRecord, Crc8CheckValue) { EXPECT_EQ(Crc8("123456789"), 0xF4); }

TEST(ExamRecord, BuiltScrambledAndCheckable) {
  // These twelve fields are accepted, while the thirteen in ContentLimits are refused, so twelve
  // is the most allowed.
  auto fields = SplitExamContent("B,2330,10000,1,ROD,LMT,S,2330,10000,2,IOC,MKT");
  ASSERT_TRUE(fields.has_value());
  ExamInput in{"A123456789", "9A95", "1234567", Ip(127, 0, 0, 1), *fields, {2026, 4, 13, 10, 27, 19, 0}, 0x01020304};
  std::string record = BuildExamRecord(in);
  ASSERT_EQ(record.size(), kExamRecordSize);
  // Two checksums apply: byte 115 covers the first 115 scrambled bytes, and after unscrambling,
  // byte 114 covers the first 114 plain bytes.
  EXPECT_EQ(static_cast<uint8_t>(record[115]), Crc8(record.substr(0, 115)));
  std::string plain = UnscrambleExamRecord(record);
  EXPECT_EQ(static_cast<uint8_t>(plain[114]), Crc8(plain.substr(0, 114)));
  EXPECT_EQ(plain.substr(0, 10), "A123456789");
  EXPECT_EQ(plain.substr(13, 4), "9A95");
  EXPECT_EQ(plain.substr(27, 9), "127.0.0.1");
  // The content starts at offset 42 and ends at a NUL.
  EXPECT_EQ(std::string(plain.c_str() + 42), "B,2330,10000,1,ROD,LMT,S,2330,10000,2,IOC,MKT");
  // Bytes 107..109 hold the input time's hour, minute and second as raw bytes: 10, 27 and 19.
  EXPECT_EQ(plain.substr(107, 3), "\x0A\x1B\x13");
  // Bytes 110..113 hold 0x01020304 with its lowest byte first.
  EXPECT_EQ(plain.substr(110, 4), "\x04\x03\x02\x01");
}

TEST(ExamRecord, ContentLimits) {
  // In the four cases that follow, the first field must be exactly one character wide.
  EXPECT_TRUE(SplitExamContent("B,,2330").has_value());           // empty fields skipped
  EXPECT_FALSE(SplitExamContent("BB,2330").has_value());          // first field is 1 wide
  EXPECT_FALSE(SplitExamContent("1,2,3,4,5,6,7,8,9,1,2,3,4").has_value());  // 13 fields
  EXPECT_FALSE(SplitExamContent(std::string(64, '1')).has_value());
}

TEST(ExamRecord, WindowAdmitsTenInSixMinutes) {
  ExamWindow window;
  // Ten admissions within one millisecond are all accepted. The eleventh, 359999 ms after the
  // first, is refused, and one at exactly 360000 ms is admitted.
  for (int i = 0; i < 10; ++i) EXPECT_TRUE(window.Admit(1000 + i));
  EXPECT_FALSE(window.Admit(1000 + 359999));
  EXPECT_TRUE(window.Admit(1000 + 360000));
  // Letters, digits and spaces pass. A '-' fails only when it lies within the first n characters.
  EXPECT_TRUE(ExamCharactersValid("A12 b", 10));
  EXPECT_FALSE(ExamCharactersValid("9A-95", 7));
  EXPECT_TRUE(ExamCharactersValid("1234567-", 7));  // only the first n count
}

}  // namespace
}  // namespace q6::session
