// Futures and options orders (TR 40005): acknowledgements of 184 and 189
// bytes, spreads and combinations as one order of two legs, price change and
// cancel, fills by the configured price, strict record checks.
#include "order_fixture.h"

namespace q6sim::testing {
namespace {

// The F-branch account. Through Head, each buy record and its acknowledgement start
// "01FF0000007654321".
constexpr char kBranch[] = "F000000";
constexpr char kAccount[] = "7654321";

// Joins the 2-character function ("01" buy, "02" sell, "04" cancel, "05" change), "F", the branch,
// the account, 16 zeros and the kind 'F' or 'O'. The result is 34 characters, so product fields
// start at offset 34.
std::string Head(const std::string& function, char kind) {
  return function + "F" + kBranch + kAccount + std::string(16, '0') + kind;
}

// The futures order record; the test user's login digit is '0'.
std::string FutureRecord(char side, const std::string& code, const std::string& price12, const std::string& price_type,
                         const std::string& qty4, const std::string& tif, const std::string& leg2 = "") {
  // A fixed 194-character record of spaces with fields written at offsets. The code is at 34.
  // Side, 12-digit price, price type and 4-digit quantity start at 45. The time in force is at 77,
  // the leg block at 81..100, and the tag "CQ6API" ends at 127.
  std::string r(194, ' ');
  At(&r, 0, Head(side == 'B' ? "01" : "02", 'F'));
  At(&r, 34, code);
  At(&r, 45, std::string(1, side) + price12 + price_type + qty4);
  At(&r, 71, "000000" + tif + "0");
  // A spread's leg block is "201F", the second code, six spaces, the opposite side at offset 96
  // and the same quantity. A plain order has 16 spaces and "0000" there.
  if (leg2.empty()) At(&r, 81, std::string(16, ' ') + "0000");
  else At(&r, 81, "201F" + leg2 + "      " + (side == 'B' ? "S" : "B") + qty4);
  At(&r, 101, "NF0" + std::string(18, '0') + "CQ6API");
  return r;
}

std::string OptionRecord(char side, const std::string& series, char call_put, const std::string& price12,
                         const std::string& qty4, const std::string& tif, const std::string& leg2 = "") {
  // Built by concatenation, not by offsets. The price type lands at 58 (34 + 10 series + call/put
  // + side + 12 price), where the fill test writes "MKT".
  std::string r = Head(side == 'B' ? "01" : "02", 'O') + series + call_put + side + price12 + "LMT" + qty4 +
                  "      000000" + tif + "0";
  // The 21-character leg block is zeros for a single order, or the caller's block: "101O" + series
  // + call/put + side + quantity + "0".
  r += leg2.empty() ? std::string(21, '0') : leg2;
  return r + "F0" + std::string(12, '0');
}

std::string ChangeRecord(char kind, const std::string& code10, const std::string& price12, const std::string& number,
                         const std::string& sequence) {
  // Names the order by its 5-character number and 6-character sequence from the acknowledgement
  // and carries the new 12-digit price. It ends in 61 spaces.
  std::string r = Head("05", kind) + code10 + "  " + price12 + std::string(7, ' ') + number + " " + sequence +
                  "   0 000" + std::string(16, '0') + "0F0" + std::string(12, '0') + "      C          ";
  return r + std::string(61, ' ');
}

std::string CancelRecord(char kind, const std::string& code_block, const std::string& number6,
                         const std::string& sequence) {
  // code_block is 11 characters: a padded futures code, or series plus call/put. number6 is the
  // 5-character number plus a space. The tail after the time in force differs by kind.
  std::string r = Head("04", kind) + code_block + "0" + std::string(12, '0') + "LMT0000" + number6 + sequence + "ROD ";
  return r + (kind == 'F' ? std::string(20, '0') : " " + std::string(19, '0')) + "0F";
}

TEST_F(SimOrderTest, FuturesAndOptionsAcknowledgementsCarryTheirFields) {
  struct Case {
    const char* what;
    std::string record;
    size_t size;
    std::vector<std::pair<size_t, std::string>> fields;
  } cases[] = {
      {"futures limit", FutureRecord('B', "TXFA7", "017400000000", "LMT", "0002", "ROD"), 184,
       {{0, "01FF0000007654321FTXFA7      B017400000000LMT0002A0001 000001ROD0"}, {113, "1027191"}, {120, "0000"}}},
      {"futures spread", FutureRecord('S', "TXFA7", "000040000000", "LMT", "0001", "ROD", "TXFB7"), 184,
       {{17, "FTXFA7/B7  2S"}}},
      {"options combination", OptionRecord('B', "TXO17500L7", 'C', "000003000000", "0001", "IOC",
                                           "101OTXO17600L7CS00010"), 189,
       {{0, "01FF0000007654321OTXO17500L71B000003000000CS   LMT0001A0003 000003IOC0"}, {125, "0000"}}},
  };
  // Each acknowledgement echoes the request up to the quantity. The order number and sequence
  // follow, at 49 and 55 for futures and at 54 and 60 for options. "A0003" in the third case shows
  // that the spread before it took one number for both legs.
  for (const Case& c : cases) {
    std::string ack = Reply(40005, c.record);
    // The size is asserted first so the offsets are read from an acknowledgement of the expected
    // layout: 184 bytes for futures, 189 for options.
    ASSERT_EQ(ack.size(), c.size) << c.what << ": " << ack;
    for (const auto& [offset, value] : c.fields)
      EXPECT_EQ(ack.substr(offset, value.size()), value) << c.what << " at " << offset;
  }
  // Violations lists records that failed the strict checks, so empty means each record above
  // passed.
  EXPECT_TRUE(server_->Violations().empty());
}

TEST_F(SimOrderTest, FuturesAndOptionsFillAtTheConfiguredPrice) {
  // A limit buy above 17500: one fill, the price in thousandths (the branch starts with F).
  ASSERT_EQ(Reply(40005, FutureRecord('B', "TXFA7", "017600000000", "LMT", "0003", "ROD")).substr(0, 2), "01");
  // The 17600 limit is above the configured 17500, so the order fills at once at 17500, written as
  // 17500 × 1000 = "0017500000".
  std::string fill = NextPush();
  EXPECT_EQ(fill.substr(0, 4), "9202");
  EXPECT_EQ(fill.substr(38, 15), "TXFA7     02 0 ");
  // "02" marks the buy side, and the filled quantity, 3, sits at 76.
  EXPECT_EQ(fill.substr(53, 10), "0017500000");
  EXPECT_EQ(fill.substr(76, 6), "000003");

  // A spread sold at or below 35 fills both legs, each with its own side.
  ASSERT_EQ(Reply(40005, FutureRecord('S', "TXFA7", "000034000000", "LMT", "0001", "ROD", "TXFB7")).substr(0, 2),
            "01");
  std::string leg1 = NextPush(), leg2 = NextPush();
  // Offset 190 holds the leg: 1 for the sold first leg ("01") and 2 for the bought second leg
  // ("02"). A single order has "0" there, as the first fill shows.
  EXPECT_EQ(leg1.substr(38, 13) + leg1.substr(190, 1), "TXFA7     01 1");
  EXPECT_EQ(leg2.substr(38, 13) + leg2.substr(190, 1), "TXFB7     02 2");

  // A market options order (IOC) fills; the options report codes are 97/98.
  std::string market = OptionRecord('S', "TXO17500L7", 'C', "000000000000", "0001", "IOC");
  At(&market, 58, "MKT");
  ASSERT_EQ(Reply(40005, market).substr(0, 2), "01");
  EXPECT_EQ(NextPush().substr(0, 4), "9702");
  EXPECT_TRUE(server_->Violations().empty());
}

TEST_F(SimOrderTest, FuturesAndOptionsChangeAndCancel) {
  std::string ack = Reply(40005, FutureRecord('B', "TXFA7", "017000000000", "LMT", "0002", "ROD"));
  // The number and sequence identify the order in the change and cancel records below.
  std::string number = ack.substr(49, 5), sequence = ack.substr(55, 6);
  std::string changed = Reply(40005, ChangeRecord('F', "TXFA7     ", "017100500000", number, sequence));
  // Reply code 02 answers a change and 03 a cancel, each followed by a push (9303, 9304). 04
  // refuses, as for the second cancel of an order no longer working and for a change of the
  // unknown number Z9999.
  EXPECT_EQ(changed.substr(0, 2), "02");
  EXPECT_EQ(changed.substr(30, 12), "017100500000");
  EXPECT_EQ(NextPush().substr(0, 4), "9303");
  std::string cancelled = Reply(40005, CancelRecord('F', "TXFA7      ", number + " ", sequence));
  EXPECT_EQ(cancelled.substr(0, 2), "03");
  EXPECT_EQ(NextPush().substr(0, 4), "9304");
  EXPECT_EQ(Reply(40005, CancelRecord('F', "TXFA7      ", number + " ", sequence)).substr(0, 2), "04");

  ack = Reply(40005, OptionRecord('S', "TXO18000X7", 'P', "000100000000", "0001", "ROD"));
  ASSERT_EQ(ack.size(), 189u);
  // The options acknowledgement holds number and sequence five characters later than the futures
  // one.
  number = ack.substr(54, 5);
  sequence = ack.substr(60, 6);
  EXPECT_EQ(Reply(40005, CancelRecord('O', "TXO18000X7P", number + " ", sequence)).substr(0, 2), "03");
  EXPECT_EQ(NextPush().substr(0, 4), "9804");
  EXPECT_EQ(Reply(40005, ChangeRecord('O', "TXO18000X7", "000001000000", "Z9999", "000099")).substr(0, 2), "04");
  EXPECT_TRUE(server_->Violations().empty());
}

TEST_F(SimOrderTest, MalformedFuturesAndOptionsRecordsAreViolations) {
  std::string future = FutureRecord('B', "TXFA7", "017000000000", "LMT", "0002", "ROD");
  std::string wrong_tag = future, wrong_leg2_side = FutureRecord('B', "TXFA7", "000000000000", "LMT", "0001", "IOC", "TXFB7");
  // The tag "CQ6API" spans 122..127, so this turns it into "CQ6APJ".
  At(&wrong_tag, 123, "Q6APJ");
  // Offset 96 is the second leg's side, which must be opposite to the first; here both legs buy.
  At(&wrong_leg2_side, 96, "B");
  // 'P' disagrees with the series, which the valid records pair with 'C'.
  std::string wrong_call_put = OptionRecord('B', "TXO17500L7", 'P', "000003000000", "0001", "ROD");
  // "A001 " is one character shorter than number6 should be, so every later field shifts left by
  // one.
  std::string shifted_cancel = CancelRecord('F', "TXFA7      ", "A001 ", "000001");  // a four-character number
  for (const std::string& record : {wrong_tag, wrong_leg2_side, wrong_call_put, shifted_cancel}) {
    // Clearing first makes the count hold only this record's violations. Each record carries
    // exactly one defect.
    server_->ClearReceived();
    EXPECT_EQ(Reply(40005, record).substr(0, 7), "Error: ") << record;
    EXPECT_EQ(server_->Violations().size(), 1u) << record;
  }
}

}  // namespace
}  // namespace q6sim::testing
