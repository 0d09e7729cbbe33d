// Stock orders (TR 40001): acknowledgement bytes, strict record checks,
// change and cancel against the book, fills by the configured price.
#include <algorithm>

#include "order_fixture.h"
#include "platform/codepage.h"

namespace q6sim::testing {
namespace {

// A 156-byte new-order record as the client builds it; the test user's
// login flag is '2', so the login digit is '0'.
std::string StockRecord(char side, const std::string& code, const std::string& price9, const std::string& qty6,
                        char price_type = ' ', char time_in_force = '0') {
  // Price has nine digits with four decimals ("001005000" is 100.5); the 15 zeros plus "0152000"
  // put the login digit '0' at 91 and the record name at 92. Byte 154 is '1' only for market price
  // type '0', and byte 155 is the time in force.
  std::string r(156, ' ');
  At(&r, 0, side == 'B' ? "01" : "02");
  At(&r, 2, "S9A95");
  At(&r, 10, "1234567");
  At(&r, 17, std::string(16, '0'));
  At(&r, 33, code);
  At(&r, 39, "00S");
  At(&r, 42, price9);
  At(&r, 51, qty6);
  At(&r, 57, "000000");
  At(&r, 68, std::string(1, side));
  At(&r, 69, std::string(1, price_type));
  At(&r, 70, std::string(15, '0') + "0152000Q6-S-ORDER");
  At(&r, 108, "N" + std::string(45, '0'));
  At(&r, 154, std::string(1, price_type == '0' ? '1' : '2') + time_in_force);
  return r;
}

// Function code "06" with the ack's 6-byte sequence and 5-byte number at 57 to 67; the quantity
// stays zero and the record name becomes Q6-S-CHANG.
std::string ChangeRecord(const std::string& sequence, const std::string& number, const std::string& price9) {
  std::string r = StockRecord('B', "2330", price9, "000000");
  At(&r, 0, "06");
  At(&r, 57, sequence + number);
  At(&r, 89, " 0");
  At(&r, 92, "Q6-S-CHANG");
  return r;
}

// Same layout as the change, with code "04", a zero price and the name Q6-S-CANCE.
std::string CancelRecord(const std::string& sequence, const std::string& number) {
  std::string r = StockRecord('B', "2330", "000000000", "000000");
  At(&r, 0, "04");
  At(&r, 57, sequence + number);
  At(&r, 89, " 0");
  At(&r, 92, "Q6-S-CANCE");
  return r;
}

std::string Cp950(const char* utf8) { return q6::platform::Utf8ToCp950(utf8); }

TEST_F(SimOrderTest, LimitOrderIsAcknowledgedAtTheFieldsTheClientReads) {
  std::string ack = Reply(40001, StockRecord('B', "2330", "001005000", "000003"));
  ASSERT_EQ(ack.size(), 149u) << ack;
  struct Field {
    size_t offset;
    std::string value;
  } fields[] = {
      {0, "01S9A95   1234567"}, {17, "2330  "}, {23, "001005000"}, {32, "000003"}, {38, "000001"},
      {44, "20260413"},          {60, "102719"}, {66, "A0001"},     {71, "ROD"},    {80, "B 2 1"},
      {85, "00" + Cp950("委託成功")}, {148, "N"},
  };
  // The date and time fields come from the server's clock, which the fixture drives.
  for (const Field& f : fields) EXPECT_EQ(ack.substr(f.offset, f.value.size()), f.value) << "offset " << f.offset;
  EXPECT_TRUE(server_->Violations().empty());
  const auto trace = Trace();  // the request read past the token and the user id
  EXPECT_TRUE(std::any_of(trace.begin(), trace.end(), [](const std::string& line) {
    return line.find(": stock buy 2330 x3 limit 100.5 ROD") != std::string::npos;
  }));
}

// Each case changes one thing in an otherwise accepted record. ClearReceived runs before each case
// so that exactly one violation is counted per case.
TEST_F(SimOrderTest, MalformedRequestsAreRefusedAndRecorded) {
  std::string good = StockRecord('B', "2330", "001005000", "000001");
  auto with = [&](size_t offset, std::string_view text) {
    std::string r = good;
    At(&r, offset, text);
    return r;
  };
  struct Case {
    const char* what;
    std::string body;
  } cases[] = {
      {"record one byte short", Token() + kUser + good.substr(1)},
      {"record name", Token() + kUser + with(92, "Q6-S-CHANG")},
      {"price with a letter", Token() + kUser + with(42, "0010x5000")},
      {"function code", Token() + kUser + with(0, "03")},
      {"login digit", Token() + kUser + with(91, "1")},
      {"market flag of a limit order", Token() + kUser + with(154, "1")},
      {"token not encoded", "0000000" + std::string("4abc!") + kUser + good},
      {"another user id", Token() + "OTHER00001" + good},
  };
  for (const Case& c : cases) {
    server_->ClearReceived();
    auto reply = Ask(*client_, 40001, c.body);
    ASSERT_TRUE(reply) << c.what;
    EXPECT_EQ(reply->body.substr(0, 7), "Error: ") << c.what;
    EXPECT_EQ(server_->Violations().size(), 1u) << c.what;
  }
}

// The stranger's certificate was never registered, so its signature is refused without a
// violation; sending a good token a second time counts as exactly one violation.
TEST_F(SimOrderTest, SignaturesAreCheckedAndEachTokenServesOnce) {
  std::string record = StockRecord('B', "2330", "001005000", "000001");
  q6::testing::TempFolder other;
  TestPki stranger(other, "stranger", kUser);
  auto refused = Order(40001, record, SignToken(stranger.Sign("EMO000001-5-1"), kUser));
  ASSERT_TRUE(refused);
  EXPECT_EQ(refused->body.substr(0, 7), "Error: ");
  EXPECT_TRUE(server_->Violations().empty()) << "a bad signature is a refusal, not a protocol breach";

  std::string token = Token();
  EXPECT_EQ(Order(40001, record, token)->body.substr(0, 2), "01");
  EXPECT_EQ(Order(40001, record, token)->body.substr(0, 7), "Error: ");
  EXPECT_EQ(server_->Violations().size(), 1u);
}

TEST_F(SimOrderTest, ChangeAndCancelAWorkingOrder) {
  std::string ack = Reply(40001, StockRecord('B', "2330", "001005000", "000002"));
  ASSERT_EQ(ack.substr(0, 2), "01");
  // Sequence at 38 to 43 and order number at 66 to 70 of the ack name the order for change and
  // cancel.
  std::string sequence = ack.substr(38, 6), number = ack.substr(66, 5);

  std::string changed = Reply(40001, ChangeRecord(sequence, number, "001010000"));
  EXPECT_EQ(changed.substr(0, 2), "02");
  EXPECT_EQ(changed.substr(23, 9), "001010000");
  // A price change leaves all 2 units working.
  EXPECT_EQ(changed.substr(74, 6), "000002");  // still working
  std::string report = NextPush();
  ASSERT_EQ(report.size(), 223u);
  EXPECT_EQ(report.substr(0, 4), "9103");
  // The report puts the number before the sequence, the reverse of the request record.
  EXPECT_EQ(report.substr(27, 11), number + sequence);

  std::string cancelled = Reply(40001, CancelRecord(sequence, number));
  EXPECT_EQ(cancelled.substr(0, 2), "03");
  EXPECT_EQ(cancelled.substr(74, 6), "000000");
  report = NextPush();
  EXPECT_EQ(report.substr(0, 4), "9104");
  EXPECT_EQ(report.substr(76, 12), "000002000000");  // two taken off, none working

  // The order is already cancelled, so a second cancel gets code "04" and a message.
  std::string again = Reply(40001, CancelRecord(sequence, number));
  EXPECT_EQ(again.substr(0, 2), "04");
  EXPECT_EQ(again.substr(87, Cp950("委託已成交或已刪除").size()), Cp950("委託已成交或已刪除"));
  // The book still holds the order, showing the changed price 101.0, its cancelled state and no
  // fills.
  EXPECT_EQ(server_->Command("orders"),
            "OK 1 | 000001 A0001 DEMO000001 stock buy 2330 x2 limit 101.0 ROD type 00, account 9A95-1234567: "
            "cancelled, filled 0, working 0");
  EXPECT_TRUE(server_->Violations().empty());
}

TEST_F(SimOrderTest, ChangeOfAnUnknownOrderIsRefused) {
  // A sequence and number the book never issued come back with code "04" and "99" ahead of the
  // message.
  std::string refused = Reply(40001, ChangeRecord("000042", "Z9999", "001010000"));
  ASSERT_EQ(refused.size(), 149u);
  EXPECT_EQ(refused.substr(0, 2), "04");
  EXPECT_EQ(refused.substr(85, 2 + Cp950("查無此委託").size()), "99" + Cp950("查無此委託"));
}

// The limit buy at 101 and the market sell reach the configured 100 and fill (9002). The IOC buy
// at 99 stays below it, so its report is 9104 with two taken off; the fill price is checked only
// for fills.
TEST_F(SimOrderTest, OrdersThatReachTheConfiguredPriceFill) {
  struct Case {
    const char* what;
    std::string record;
    std::string report_head;  // reply code and record type
    std::string side;
  } cases[] = {
      {"limit buy above the price", StockRecord('B', "2317", "001010000", "000002"), "9002", "02 "},
      {"market sell", StockRecord('S', "2317", "000000000", "000002", '0'), "9002", "01 "},
      {"IOC buy below the price", StockRecord('B', "2317", "000990000", "000002", ' ', '3'), "9104", "02 "},
  };
  for (const Case& c : cases) {
    ASSERT_EQ(Reply(40001, c.record).substr(0, 2), "01") << c.what;
    std::string report = NextPush();
    ASSERT_EQ(report.size(), 223u) << c.what;
    EXPECT_EQ(report.substr(0, 4), c.report_head) << c.what;
    EXPECT_EQ(report.substr(12, 15), "S9A95   1234567") << c.what;
    EXPECT_EQ(report.substr(48, 3), c.side) << c.what;
    EXPECT_EQ(report.substr(76, 12), "000002000000") << c.what;
    if (c.report_head == "9002") {
      EXPECT_EQ(report.substr(53, 10), "0001000000") << c.what;  // 100.0000
    }
  }
}

}  // namespace
}  // namespace q6sim::testing
