// Strict mode: what a client sends against the protocol is recorded as a
// violation (accessor and control command), and nothing is recorded for a
// well-behaved exchange or with strict mode off.
#include <algorithm>
#include <bit>

#include "server_fixture.h"

namespace q6sim::testing {
namespace {

// Multiplies the two primes and ORs the bit count of the product in at bit 24 and up; for example
// 317 × 3307 = 1048319 (0xFFEFF, 19 set bits), which gives 0x130FFEFF.
uint32_t HandleOf(uint32_t sequence_prime, uint32_t multiplier_prime) {
  uint32_t p = sequence_prime * multiplier_prime;
  return p | (static_cast<uint32_t>(std::popcount(p)) << 24);
}

class SimStrictTest : public SimServerTest {
 protected:
  void StartStrict(bool strict = true) {
    Config config = TestConfig();
    config.strict = strict;
    config.answer_registration = true;  // every frame below gets an answer to wait for
    Start(config);
    client_ = Connect();
    LogIn(*client_);
  }
  std::unique_ptr<SimClient> client_;
};

TEST_F(SimStrictTest, WellFormedExchangeRecordsNothing) {
  StartStrict();
  EXPECT_TRUE(Ask(*client_, 2, "", HandleOf(317, 3307)));
  std::string entry = std::string(kUser) + std::string(14, ' ') + "00000004";
  // Y001 announces one entry and exactly one entry follows, the agreeing counterpart of the Y002
  // breach case below.
  EXPECT_TRUE(Ask(*client_, 50002, "Y001" + entry, HandleOf(331, 3307)));
  EXPECT_TRUE(server_->Violations().empty());
  EXPECT_EQ(server_->Command("violations"), "OK 0");
}

TEST_F(SimStrictTest, EachBreachIsRecordedWithAReadableText) {
  struct Case {
    const char* what;
    std::string frame;
    const char* expected;  // a part of the recorded text
  } cases[] = {
      {"marker byte", [] {
         std::string f = SimClient::Frame(2, kUser, kGoodHandle, "");
         // Overwrites the byte the server reads as the marker; the recorded text is expected to
         // name the value written here.
         f[7] = 0x12;
         return f;
       }(), "marker byte is 0x12"},
      {"bit count of the handle", SimClient::Frame(2, kUser, kGoodHandle ^ 0x01000000u, ""), "not a client handle"},
      {"handle of no sequence prime", SimClient::Frame(2, kUser, HandleOf(311, 3313), ""), "not a client handle"},
      {"registration count and size disagree",
       SimClient::Frame(50002, kUser, kGoodHandle, "Y002" + std::string(32, ' ')), "report registration"},
      {"certificate registration too short",
       SimClient::Frame(100040, kUser, kGoodHandle, std::string(100, '0')), "certificate registration"},
      {"keep-alive with a body", SimClient::Frame(2, kUser, kGoodHandle, "ping"), "keep-alive with a body"},
      {"login without its V", SimClient::Frame(20000, kUser, kGoodHandle, LoginBody(kUser, "demo1234") + "X"),
       "login body"},
  };
  StartStrict();
  for (const Case& c : cases) {
    // The check for exactly one violation in each case relies on this clearing whatever the
    // previous case recorded.
    server_->ClearReceived();
    ASSERT_TRUE(client_->SendRaw(c.frame));
    // Reading the answer first means the server has handled the frame before its violations are
    // looked at.
    ASSERT_TRUE(client_->Read()) << c.what;
    auto violations = server_->Violations();
    ASSERT_EQ(violations.size(), 1u) << c.what;
    EXPECT_NE(violations[0].what.find(c.expected), std::string::npos) << c.what << ": " << violations[0].what;
    EXPECT_EQ(violations[0].user, kUser);
    std::string listed = server_->Command("violations");
    // rfind at position 0 is a prefix test on the listing, which starts with the count of one.
    EXPECT_EQ(listed.rfind("OK 1 | #", 0), 0u) << listed;
    auto trace = Trace();
    EXPECT_TRUE(std::any_of(trace.begin(), trace.end(), [](const std::string& line) {
      return line.find("PROTOCOL VIOLATION") != std::string::npos;
    })) << c.what;
  }
}

TEST_F(SimStrictTest, OffByDefault) {
  // Only the strict flag differs from the other tests; every other setting and the login stay the
  // same.
  StartStrict(false);
  // Flipping bit 24 breaks the bit count that HandleOf puts there, the same breach the strict test
  // records, yet here the frame is answered and nothing is recorded.
  ASSERT_TRUE(Ask(*client_, 2, "", kGoodHandle ^ 0x01000000u));
  EXPECT_TRUE(server_->Violations().empty());
}

}  // namespace
}  // namespace q6sim::testing
