// Acknowledgements turned into report records while orders do not wait for
// their echo.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "golden_acks.h"
#include "reports/echo_converters.h"
#include "support/golden.h"

namespace {

using q6::reports::ConvertAcknowledgement;

// Every position carries a character of its own, so a copy from the wrong
// place shows.
std::string PatternedAck(size_t length, size_t side_position, char side) {
  // Each position gets '!' plus i mod 90, so bytes within any 90 consecutive positions differ.
  std::string ack(length, ' ');
  for (size_t i = 0; i < length; ++i) ack[i] = static_cast<char>('!' + i % 90);
  // Writes the "01" kind first, then the side byte, so the side can sit anywhere, including
  // positions 0 and 1.
  ack[0] = '0';
  ack[1] = '1';
  ack[side_position] = side;
  return ack;
}

// One sampled copy: record[record_position, +width) must equal ack[ack_position, +width).
struct Landing {
  size_t record_position;
  size_t ack_position;
  size_t width;
};

// One accepted acknowledgement length, where its side byte sits, and the copies sampled for it.
struct Form {
  size_t length;
  size_t side_position;
  std::vector<Landing> landings;  // a sample: first, middle and last copies
};

TEST(EchoConverters, EachFormLandsOnTheReportBodyFields) {
  const Form forms[] = {
      {149, 80, {{12, 2, 15}, {53, 23, 6}, {112, 87, 60}, {172, 71, 3}, {203, 84, 1}}},
      {184, 29, {{12, 2, 8}, {27, 49, 4}, {46, 26, 2}, {112, 124, 60}, {203, 42, 1}}},
      {189, 29, {{12, 2, 8}, {27, 54, 4}, {46, 26, 2}, {112, 129, 60}, {203, 47, 1}}},
  };
  for (const Form& form : forms) {
    SCOPED_TRACE(form.length);
    // 'S' must give "01 " at record byte 48, 'B' must give "02 ", and any other side byte three
    // blanks.
    for (char side : {'S', 'B', 'x'}) {
      std::string ack = PatternedAck(form.length, form.side_position, side);
      std::optional<std::string> record = ConvertAcknowledgement(ack);
      ASSERT_TRUE(record.has_value());
      ASSERT_EQ(record->size(), 223u);
      // The ack's kind "01" followed by "01".
      EXPECT_EQ(record->substr(0, 4), "0101");
      EXPECT_EQ(record->substr(48, 3), side == 'S' ? "01 " : side == 'B' ? "02 " : "   ");
      for (const Landing& l : form.landings) {
        EXPECT_EQ(record->substr(l.record_position, l.width), ack.substr(l.ack_position, l.width))
            << "record position " << l.record_position;
      }
      // Bytes 4 to 11 and 209 to 222 are never copied into and stay blank.
      EXPECT_EQ(record->substr(4, 8), std::string(8, ' '));  // not copied: stays spaces
      EXPECT_EQ(record->substr(209), std::string(14, ' '));
    }
  }
}

// Whole records, written out piece by piece from the copy table, for a
// stock (149-byte, side 'S') and a futures (184-byte, side 'B')
// acknowledgement.
TEST(EchoConverters, GoldenRecords) {
  using q6::testing::Blanks;
  using q6::testing::Golden;
  // The full 223-byte records. For example, the stock ack's bytes 2 to 16 land at 12 as
  // "SORDER01ACCT777", and the futures ack's byte 42, the 'L' of "LMT", lands at 203.
  EXPECT_EQ(ConvertAcknowledgement(q6::testing::GoldenStockAck()),
            Golden(223, {{0, "01"}, {2, "01"}, {4, Blanks(8)}, {12, "SORDER01ACCT777"}, {27, "BR001"},
                         {32, "ORD004"}, {38, "2330  "}, {44, Blanks(4)}, {48, "01 "}, {51, Blanks(2)},
                         {53, "001234"}, {59, Blanks(14)}, {73, "X"}, {74, Blanks(2)}, {76, "000"},
                         {79, Blanks(29)}, {108, "OK"}, {110, Blanks(2)}, {112, "accepted" + Blanks(52)},
                         {172, Blanks(3)}, {175, Blanks(16)}, {191, "093015"}, {197, Blanks(6)}, {203, "E"},
                         {204, Blanks(19)}}));
  EXPECT_EQ(ConvertAcknowledgement(q6::testing::GoldenFuturesAck()),
            Golden(223, {{0, "02"}, {2, "01"}, {4, Blanks(8)}, {12, "FORDER02"}, {20, "7654"}, {24, "32"},
                         {26, "1"}, {27, "B123"}, {31, "4"}, {32, "ORD0"}, {36, "05"}, {38, "TXFA6   "},
                         {46, "  "}, {48, "02 "}, {51, Blanks(2)}, {53, "TXF20261"}, {61, "2"}, {62, Blanks(11)},
                         {73, "RO"}, {75, "D"}, {76, "0003"}, {80, Blanks(32)}, {112, "filled" + Blanks(54)},
                         {172, Blanks(19)}, {191, "101530"}, {197, Blanks(6)}, {203, "L"}, {204, Blanks(19)}}));
}

TEST(EchoConverters, OtherLengthsGiveNothing) {
  // Only 149, 184 and 189 convert. Neighbouring lengths, an empty text and the record's own 223
  // give nullopt.
  for (size_t length : {0, 148, 150, 183, 185, 188, 190, 223}) {
    EXPECT_FALSE(ConvertAcknowledgement(std::string(length, '1')).has_value()) << length;
  }
}

}  // namespace
