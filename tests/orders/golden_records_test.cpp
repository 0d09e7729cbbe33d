// Every order record kind against records written out byte for byte, each
// piece at the offset the record's description gives it (not read back
// through the layout tables the builders write with).
#include <gtest/gtest.h>

#include "order_fakes.h"
#include "orders/change_cancel_record.h"
#include "orders/futures_record.h"
#include "orders/options_record.h"
#include "orders/stock_record.h"
#include "support/golden.h"

namespace q6::orders {
namespace {

using q6::testing::Blanks;
using q6::testing::Golden;
using q6::testing::Zeros;

// Reports the refusal as a non-fatal failure and still returns the record, so the comparison that
// follows also fails and shows what was built.
std::string Built_(const Built& built) {
  EXPECT_TRUE(built.ok()) << built.refusal();
  return built.record();
}

// Golden lays pieces at fixed offsets into a 156-byte string, using Blanks(n) and Zeros(n) for
// runs. The price "100.5" is split into a five-digit integer part "00100" at 42 and a four-digit
// fraction "5000" at 47. The quantity 1 becomes "000001". The function code at 0 follows the kind
// and side: "01" for a new buy, "02" for a new order with side "F", "06" for a change and "04" for
// a cancel. Change and cancel zero the quantity and carry ord_seq and ord_num at 57 and 63.
TEST(GoldenRecords, StockOrderChangeAndCancel) {
  testing::FakeAccounts accounts;
  struct Case {
    const char* name;
    // Held by reference to one of the shared kind tables, such as kStockNewOrder.
    const StockRecordKind& kind;
    StockRecordFields fields;
    // Passed as the builder's login flag; the golden records expect it at offset 91.
    const char* login_flag;
    std::string golden;
  } cases[] = {
      {"limit buy", kStockNewOrder,
       {"B", "1234", "1234567", "2330", "100.5", "1", "00", " ", "ROD", "000000", "     ", "0"}, "1",
       Golden(156, {{0, "01"}, {2, "S"}, {3, "1234"}, {7, Blanks(3)}, {10, "1234567"}, {17, Zeros(16)},
                    {33, "2330  "}, {39, "00"}, {41, "S"}, {42, "00100"}, {47, "5000"}, {51, "000001"},
                    {57, "000000"}, {63, Blanks(5)}, {68, "B"}, {69, " "}, {70, Zeros(15)}, {85, "0"},
                    {86, "152"}, {89, "00"}, {91, "1"}, {92, "Q6-S-ORDER"}, {102, Blanks(6)}, {108, "N"},
                    {109, Zeros(15)}, {124, Zeros(15)}, {139, Zeros(15)}, {154, "2"}, {155, "0"}})},
      {"market sell-first, IOC", kStockNewOrder,
       {"F", "1234", "1234567", "00878", "25", "12", "03", "0", "IOC", "000000", "     ", "0"}, "0",
       Golden(156, {{0, "02"}, {2, "S"}, {3, "1234"}, {7, Blanks(3)}, {10, "1234567"}, {17, Zeros(16)},
                    {33, "00878 "}, {39, "03"}, {41, "S"}, {42, "00000"}, {47, "0000"}, {51, "000012"},
                    {57, "000000"}, {63, Blanks(5)}, {68, "S"}, {69, "0"}, {70, Zeros(15)}, {85, "0"},
                    {86, "152"}, {89, "00"}, {91, "0"}, {92, "Q6-S-ORDER"}, {102, Blanks(6)}, {108, "Y"},
                    {109, Zeros(15)}, {124, Zeros(15)}, {139, Zeros(15)}, {154, "1"}, {155, "3"}})},
      {"price change", kStockChange,
       {"S", "1234", "1234567", "2330", "99.75", "0", "00", " ", "FOK", "000123", "A0001", "1"}, "1",
       Golden(156, {{0, "06"}, {2, "S"}, {3, "1234"}, {7, Blanks(3)}, {10, "1234567"}, {17, Zeros(16)},
                    {33, "2330  "}, {39, "00"}, {41, "S"}, {42, "00099"}, {47, "7500"}, {51, "000000"},
                    {57, "000123"}, {63, "A0001"}, {68, "S"}, {69, " "}, {70, Zeros(15)}, {85, "1"},
                    {86, "152"}, {89, " 0"}, {91, "1"}, {92, "Q6-S-CHANG"}, {102, Blanks(6)}, {108, "N"},
                    {109, Zeros(15)}, {124, Zeros(15)}, {139, Zeros(15)}, {154, "2"}, {155, "4"}})},
      {"cancel of an odd lot", kStockCancel,
       {"B", "1234", "1234567", "2330", "0", "0", "20", " ", "ROD", "000123", "A0001", "0"}, "1",
       Golden(156, {{0, "04"}, {2, "S"}, {3, "1234"}, {7, Blanks(3)}, {10, "1234567"}, {17, Zeros(16)},
                    {33, "2330  "}, {39, "20"}, {41, "S"}, {42, "00000"}, {47, "0000"}, {51, "000000"},
                    {57, "000123"}, {63, "A0001"}, {68, "B"}, {69, " "}, {70, Zeros(15)}, {85, "0"},
                    {86, "152"}, {89, " 0"}, {91, "1"}, {92, "Q6-S-CANCE"}, {102, Blanks(6)}, {108, "N"},
                    {109, Zeros(15)}, {124, Zeros(15)}, {139, Zeros(15)}, {154, "2"}, {155, "0"}})},
  };
  for (const Case& c : cases) {
    // The case name is streamed in so a mismatch says which record differs.
    EXPECT_EQ(Built_(BuildStockRecord(c.kind, c.fields, c.login_flag, accounts)), c.golden) << c.name;
  }
}

// Futures records are 194 bytes. With one contract, the spread flag at 81 is a blank, leg 2 is 15
// blanks at 82 and its quantity is "0000". For the spread, the sell of "TXFA6/B6" puts "TXFA6" at
// 34, "2" at 81 and "01F" followed by "TXFB6" at 82. Leg 2 gets the opposite side "B" at 96 and
// the same quantity "0003". The login flag passed in lands at 103.
TEST(GoldenRecords, FuturesOrder) {
  testing::FakeAccounts accounts;
  const FuturesOrderFields one{"B", "F000000", "7654321", "TXFA6", "12.5", "2", "LMT", "ROD", "0"};
  EXPECT_EQ(Built_(BuildFuturesOrderRecord(one, "1", accounts)),
            Golden(194, {{0, "01"}, {2, "F"}, {3, "F000000"}, {10, "7654321"}, {17, Zeros(16)}, {33, "F"},
                         {34, "TXFA6"}, {39, Blanks(6)}, {45, "B"}, {46, "000012500000"}, {58, "LMT"},
                         {61, "0002"}, {65, Blanks(6)}, {71, "000000"}, {77, "ROD"}, {80, "0"}, {81, " "},
                         {82, Blanks(15)}, {97, "0000"}, {101, "N"}, {102, "F"}, {103, "1"}, {104, Zeros(18)},
                         {122, "C"}, {123, "Q6API"}, {128, Blanks(66)}}));
  const FuturesOrderFields spread{"S", "F000000", "7654321", "TXFA6/B6", "-3.25", "3", "LMT", "IOC", "1"};
  EXPECT_EQ(Built_(BuildFuturesOrderRecord(spread, "0", accounts)),
            Golden(194, {{0, "02"}, {2, "F"}, {3, "F000000"}, {10, "7654321"}, {17, Zeros(16)}, {33, "F"},
                         {34, "TXFA6"}, {39, Blanks(6)}, {45, "S"}, {46, "-00003250000"}, {58, "LMT"},
                         {61, "0003"}, {65, Blanks(6)}, {71, "000000"}, {77, "IOC"}, {80, "1"}, {81, "2"},
                         {82, "01F"}, {85, "TXFB6"}, {90, Blanks(6)}, {96, "B"}, {97, "0003"}, {101, "N"},
                         {102, "F"}, {103, "0"}, {104, Zeros(18)}, {122, "C"}, {123, "Q6API"},
                         {128, Blanks(66)}}));
}

// The "-3.5" price fills 12 places as "-00003500000" at 46, and pre-order "0" lands at 101. The
// "1" passed as the last argument is the value expected at 103.
TEST(GoldenRecords, FuturesAndOptionsPriceChange) {
  // The two differ only in the product kind and the code field.
  auto change = [](std::string_view kind, std::string_view code_field) {
    // The kind and code are the only parameters, so any other difference between the markets fails
    // both comparisons.
    return Golden(194, {{0, "05"}, {2, "F"}, {3, "F000000"}, {10, "7654321"}, {17, Zeros(16)}, {33, kind},
                        {34, code_field}, {44, Blanks(2)}, {46, "-00003500000"}, {58, Blanks(7)}, {65, "A0001"},
                        {70, " "}, {71, "000123"}, {77, "   0"}, {81, " 000"}, {85, Zeros(16)}, {101, "0"},
                        {102, "F"}, {103, "1"}, {104, Zeros(12)}, {116, "      C          "},
                        {133, Blanks(61)}});
  };
  const PriceChangeFields futures{"000123", "A0001", "F000000", "7654321", "TXFA6/B6", "-3.5", "0"};
  // The spread code "TXFA6/B6" is expected as its first leg padded to 10, "TXFA6     ".
  EXPECT_EQ(Built_(BuildPriceChangeRecord(Market::kFutures, futures, "1")),
            change("F", "TXFA6     "));
  const PriceChangeFields options{"000123", "A0001", "F000000", "7654321", "TXO18000O6", "-3.5", "0"};
  EXPECT_EQ(Built_(BuildPriceChangeRecord(Market::kOptions, options, "1")),
            change("O", "TXO18000O6"));
}

// Cancel records are 103 bytes. "LMT", "0000" and "ROD" are written whatever the input, and
// ord_num "A0001" is padded to "A0001 ". The call/put at 44 is a blank for futures and "P" for an
// options code with month letter O. The pre-order value, the last field, lands at 101. From offset
// 81, futures have 20 zeros, while options have a blank then 19 zeros.
TEST(GoldenRecords, FuturesAndOptionsCancel) {
  testing::FakeAccounts accounts;
  const CancelFields futures{"F000000", "7654321", "TXFA6", "000123", "A0001", "0", "0"};
  EXPECT_EQ(Built_(BuildCancelRecord(Market::kFutures, futures, accounts)),
            Golden(103, {{0, "04F"}, {3, "F000000"}, {10, "7654321"}, {17, Zeros(16)}, {33, "F"},
                         {34, "TXFA6"}, {39, Blanks(5)}, {44, " "}, {45, "0"}, {46, Zeros(12)}, {58, "LMT"},
                         {61, "0000"}, {65, "A0001 "}, {71, "000123"}, {77, "ROD"}, {80, " "}, {81, Zeros(20)},
                         {101, "0"}, {102, "F"}}));
  const CancelFields options{"F000000", "7654321", "TXO18000O6", "000123", "A0001", "0", "1"};
  EXPECT_EQ(Built_(BuildCancelRecord(Market::kOptions, options, accounts)),
            Golden(103, {{0, "04F"}, {3, "F000000"}, {10, "7654321"}, {17, Zeros(16)}, {33, "O"},
                         {34, "TXO18000O6"}, {44, "P"}, {45, "0"}, {46, Zeros(12)}, {58, "LMT"}, {61, "0000"},
                         {65, "A0001 "}, {71, "000123"}, {77, "ROD"}, {80, " "}, {81, " "}, {82, Zeros(19)},
                         {101, "1"}, {102, "F"}}));
}

// Options records are 116 bytes. A single series has combination code "0" at 81 followed by zeros
// up to 101. The combination uses another strike, both calls and opposite sides, giving code "1".
// Leg 2 is written as "01O", its code, "C", its own side "B" and leg 1's quantity "0002". Its
// price "0" is accepted and written as 12 zeros.
TEST(GoldenRecords, OptionsOrder) {
  testing::FakeAccounts accounts;
  // The last three fields are the combination flag ("S" for a single series), the second side and
  // the second code, left empty here.
  const OptionsOrderFields one{"B", "F000000", "7654321", "TXO18000C6", "125.5", "1", "LMT", "ROD", "0", "S", "", ""};
  EXPECT_EQ(Built_(BuildOptionsOrderRecord(one, "1", accounts)),
            Golden(116, {{0, "01F"}, {3, "F000000"}, {10, "7654321"}, {17, Zeros(16)}, {33, "O"},
                         {34, "TXO18000C6"}, {44, "C"}, {45, "B"}, {46, "000125500000"}, {58, "LMT"},
                         {61, "0001"}, {65, "      000000"}, {77, "ROD"}, {80, "0"}, {81, Zeros(21)}, {102, "F"},
                         {103, "1"}, {104, Zeros(12)}}));
  // Same product and settlement, another strike, opposite sides, both
  // calls: combination code 1.
  const OptionsOrderFields combination{"S", "F000000", "7654321", "TXO18000C6", "0", "2",
                                       "LMT", "IOC", "1", "C", "B", "TXO18100C6"};
  EXPECT_EQ(Built_(BuildOptionsOrderRecord(combination, "0", accounts)),
            Golden(116, {{0, "02F"}, {3, "F000000"}, {10, "7654321"}, {17, Zeros(16)}, {33, "O"},
                         {34, "TXO18000C6"}, {44, "C"}, {45, "S"}, {46, Zeros(12)}, {58, "LMT"}, {61, "0002"},
                         {65, "      000000"}, {77, "IOC"}, {80, "1"}, {81, "1"}, {82, "01O"}, {85, "TXO18100C6"},
                         {95, "C"}, {96, "B"}, {97, "0002"}, {101, "0"}, {102, "F"}, {103, "0"},
                         {104, Zeros(12)}}));
}

}  // namespace
}  // namespace q6::orders
