// Queries answered from the sandbox's own state: the paged futures/options
// order query, positions, stock holdings, the day and history figures as
// big-endian doubles, and the report recall in both forms.
#include <cstring>

#include "order_fixture.h"
#include "sim/wire/frame.h"

namespace q6sim::testing {
namespace {

constexpr char kFoAccount[] = "F0000007654321";

// Pads with spaces or cuts to exactly n bytes: Padded("9A95", 7) gives "9A95   ", and a longer
// string loses its tail.
std::string Padded(std::string s, size_t n) {
  s.resize(n, ' ');
  return s;
}

// A 194-byte futures buy on TXFA7 with a 12-digit price carrying four decimals: "017000000000" is
// 17000.0000, below the configured 17500, and "017600000000" is above it.
std::string FutureBuy(const std::string& price12) {
  std::string r(194, ' ');
  At(&r, 0, std::string("01F") + kFoAccount + std::string(16, '0') + "FTXFA7");
  At(&r, 45, "B" + price12 + "LMT0001");
  At(&r, 71, "000000ROD0" + std::string(16, ' ') + "0000NF0" + std::string(18, '0') + "CQ6API");
  return r;
}

// A 156-byte stock buy of quantity "000002" with a 9-digit price carrying four decimals:
// "001010000" is 101.0000, above the configured 100 for 2317, so it fills at 100.
std::string StockBuy(const std::string& code, const std::string& price9) {
  std::string r(156, ' ');
  At(&r, 0, "01S9A95   1234567" + std::string(16, '0') + Padded(code, 6) + "00S" + price9 + "000002000000");
  At(&r, 68, "B " + std::string(15, '0') + "0152000Q6-S-ORDER");
  At(&r, 108, "N" + std::string(45, '0') + "20");
  return r;
}

// The "0016" after the 4-byte flag must stay as is; the length test changes it to "0015" and
// expects a refusal. next is the continuation key from an earlier reply, padded to 16.
std::string OrderQuery(const std::string& flag, const std::string& next) {
  return flag + "0016" + Padded(next, 16) + std::string(16, ' ') + kUser + "0" + std::string(16, ' ') + "F" +
         kFoAccount + Padded("", 10) + "0000" + "20260101" + "20261231" + "  ";
}

// Builds the 64 bits most-significant byte first, then copies them into a double, so the result is
// the same on any host byte order; bytes at through at+7 must exist.
double DoubleAt(const std::string& bytes, size_t at) {
  uint64_t bits = 0;
  for (int i = 0; i < 8; ++i) bits = (bits << 8) | static_cast<unsigned char>(bytes[at + i]);
  double v;
  std::memcpy(&v, &bits, sizeof v);
  return v;
}

// Configure runs inside the base SetUp, so every setting here, records_ included, must be in place
// before it is called.
class SimQueryTest : public SimOrderTest {
 protected:
  void Configure(Config& config) override {
    // A page size of 2 splits the three orders of the paging test into a page of two and a page of
    // one.
    config.page_size = 2;
    config.prices["2330"] = 600'000000;
    config.recall_as_records = records_;
    config.day_figures = {1234.5, -1.5};
    config.history_summary = {1, 2, 3, 4, 5, 6, 7.25};
    // The January entry falls outside the 20260213 to 20260413 range queried below, so only the
    // April day comes back.
    config.history_days = {{"20260410 day", {10.5, 11}}, {"20260101 old", {1}}};
    config.holdings = {{"9A95", "1234567", "2330", 3000, 500'000000}};
  }
  // Unlike Order, sends the body as given, with no token or user id in front.
  std::string Query(uint32_t tr, const std::string& body) {
    auto reply = Ask(*client_, tr, body);
    return reply ? reply->body : "(no reply)";
  }
  bool records_ = false;
};

TEST_F(SimQueryTest, FuturesOrderQueryPagesThroughTheBook) {
  // Each buy at 17000 stays below the configured 17500, so all three stay working in the book.
  for (int i = 0; i < 3; ++i) ASSERT_EQ(Reply(40005, FutureBuy("017000000000")).substr(0, 2), "01");
  std::string first = Query(16208, OrderQuery("0000", ""));
  ASSERT_EQ(first.size(), 43u + 2 * 193);
  // Bytes 8 to 24 carry the continuation key "000003" padded to 16, and bytes 40 to 43 carry the
  // number of records on this page, 002.
  EXPECT_EQ(first.substr(0, 43), "00010016000003" + std::string(10 + 16, ' ') + "002");
  EXPECT_EQ(first.substr(43, 11), "000001A0001");
  EXPECT_EQ(first.substr(43 + 193, 6), "000002");
  // Flag "0001" plus the key from the first page asks for the rest; the last page shows "0000" up
  // front and a count of 001.
  std::string second = Query(16208, OrderQuery("0001", first.substr(8, 16)));
  ASSERT_EQ(second.size(), 43u + 193);
  EXPECT_EQ(second.substr(0, 4) + second.substr(40, 3), "0000001");
  EXPECT_EQ(second.substr(43, 6), "000003");
  EXPECT_TRUE(server_->Violations().empty());

  std::string wrong_length = OrderQuery("0000", "");
  At(&wrong_length, 4, "0015");
  EXPECT_EQ(Query(16208, wrong_length).substr(0, 7), "Error: ");
  EXPECT_EQ(server_->Violations().size(), 1u);
}

TEST_F(SimQueryTest, PositionsAndHoldingsFollowTheFills) {
  ASSERT_EQ(Reply(40005, FutureBuy("017600000000")).substr(0, 2), "01");  // fills at 17500
  // Drains the fill report so the query's read gets the query reply and not the push.
  NextPush();
  std::string positions = Query(42011, "0000000000000000" + std::string(kUser) + "0" + std::string(16, ' ') + "F" +
                                           kFoAccount + "00 ");
  ASSERT_EQ(positions.size(), 208u + 192);
  EXPECT_EQ(positions.substr(58, 4), "0001");
  // The position shows the fill price 17500, not the 17600 limit of the order.
  EXPECT_EQ(positions.substr(208, 43), std::string(kFoAccount) + "TXFA7     B000001017500000000");

  ASSERT_EQ(Reply(40001, StockBuy("2317", "001010000")).substr(0, 2), "01");  // 2 lots fill at 100
  NextPush();
  std::string balance = Query(132011, "0000000000000000" + std::string(kUser) + "0" + std::string(16, ' ') +
                                          "9A95    1234567");
  ASSERT_EQ(balance.size(), 58u + 4 + 2 * 49);
  // Two holdings: the configured 2330 and the 2317 just filled.
  EXPECT_EQ(balance.substr(58, 4), "0002");
  EXPECT_EQ(balance.substr(62, 48), "9A95   12345672317  0000002000001000000001000000");
  std::string sum = Query(100151, Padded("UnRealPrtlosSum", 30) + kUser + "S" + Padded("9A95", 7) + "1234567" +
                                      std::string(6, ' ') + "00ALL");
  // 2330: 3000 shares bought at 500, now 600 (configured); 2317: 2000 at 100, now 100.
  EXPECT_EQ(sum, "el,0000,OK,9A95,1234567,0,1700000.00,2000000.00,300000.00");
  EXPECT_TRUE(server_->Violations().empty());
}

TEST_F(SimQueryTest, DayAndHistoryFiguresAreBigEndianDoubles) {
  std::string day = Query(41020, std::string(kUser) + "O" + std::string(16, ' ') + "F" + kFoAccount);
  // A 24-byte head, then 28 doubles; only the first two are configured and the rest are zero.
  ASSERT_EQ(day.size(), 24u + 28 * 8);
  EXPECT_EQ(day.substr(0, 14), "20260413NTD   ");
  EXPECT_EQ(ReadBigEndian32(day.data() + 16), 1u);
  EXPECT_EQ(DoubleAt(day, 24), 1234.5);
  EXPECT_EQ(DoubleAt(day, 32), -1.5);
  EXPECT_EQ(DoubleAt(day, 40), 0.0);

  std::string history = Query(171030, "0000000400000000" + std::string(kUser) + "0" + std::string(16, ' ') + "F" +
                                          kFoAccount + "20260213" + "20260413" + "NTD");
  // An 80-byte head whose summary doubles start at offset 16 (the seventh, 7.25, sits at 64) and
  // whose day count sits at 72, then one 136-byte day: a 24-byte NUL-padded name followed by its
  // doubles.
  ASSERT_EQ(history.size(), 80u + 136);  // the January day lies outside the range
  EXPECT_EQ(DoubleAt(history, 16 + 6 * 8), 7.25);
  EXPECT_EQ(ReadBigEndian32(history.data() + 72), 1u);
  EXPECT_EQ(history.substr(80, 24), std::string("20260410 day") + std::string(12, '\0'));
  EXPECT_EQ(DoubleAt(history, 104), 10.5);
  EXPECT_EQ(DoubleAt(history, 112), 11.0);
  EXPECT_TRUE(server_->Violations().empty());
}

// The client's rewrite of a 250-byte recalled record into 245 characters.
std::string ClientRewrite(const std::string& in) {
  // Kinds 92, 93, 97 and 98 keep the first nine of a 10-byte field; others drop the first byte but
  // carry a leading '-' over, so "-000123456" becomes "-00123456" and "0001000000" becomes
  // "001000000".
  const std::string kind = in.substr(0, 2);
  const bool first_nine = kind == "92" || kind == "93" || kind == "97" || kind == "98";
  auto cut = [&](size_t at) {
    std::string f = in.substr(at, 10);
    if (first_nine) return f.substr(0, 9);
    std::string r = f.substr(1, 9);
    if (f[0] == '-') r[0] = '-';
    return r;
  };
  // The pieces add up to 12+2+9+3+48+1+9+9+128+16+4+4 = 245, which puts the first cut field at 14
  // and the copied account block at 26, the offsets the tests read.
  return in.substr(0, 12) + "  " + cut(12) + "   " + in.substr(24, 48) + in[72] + cut(73) + cut(83) +
         in.substr(93, 128) + in.substr(221, 16) + in.substr(237, 4) + in.substr(241, 4);
}

TEST_F(SimQueryTest, ReportRecallInTheTextForm) {
  ASSERT_EQ(Reply(40001, StockBuy("2317", "001010000")).substr(0, 2), "01");
  NextPush();
  // The text form is a 5-byte count followed by one 245-byte record per report.
  std::string recalled = Query(12415, kUser);
  ASSERT_EQ(recalled.size(), 5u + 245);
  EXPECT_EQ(recalled.substr(0, 9), "000019002");
  EXPECT_EQ(recalled.substr(5 + 14, 9), "001000000");  // 100.0000, fill price
  EXPECT_EQ(recalled.substr(5 + 26, 15), "S9A95   1234567");
}

class SimRecallRecordsTest : public SimQueryTest {
 protected:
  void Configure(Config& config) override {
    // Set before calling the base, because the base copies records_ into recall_as_records.
    records_ = true;
    SimQueryTest::Configure(config);
  }
};

TEST_F(SimRecallRecordsTest, RecordFormRewritesToTheTextForm) {
  ASSERT_EQ(Reply(40001, StockBuy("2317", "001010000")).substr(0, 2), "01");
  NextPush();
  ASSERT_EQ(Reply(40005, FutureBuy("017600000000")).substr(0, 2), "01");
  NextPush();
  std::string recalled = Query(12415, kUser);
  // Two 250-byte records follow the count, in the order placed: stock first, then futures.
  ASSERT_EQ(recalled.size(), 5u + 2 * 250);
  EXPECT_EQ(recalled.substr(0, 5), "00002");
  std::string stock = ClientRewrite(recalled.substr(5, 250));
  std::string future = ClientRewrite(recalled.substr(255, 250));
  EXPECT_EQ(stock.substr(0, 4) + stock.substr(14, 9), "9002001000000");
  EXPECT_EQ(future.substr(0, 4) + future.substr(14, 9), "9202175000000");  // 17500.0000
  EXPECT_EQ(future.substr(26, 15), "FF0000007654321");
}

}  // namespace
}  // namespace q6sim::testing
