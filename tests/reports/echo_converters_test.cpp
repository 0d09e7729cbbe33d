// Acknowledgements turned into report records while orders do not wait for
// their echo.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "reports/echo_converters.h"

namespace {

using q6::reports::ConvertAcknowledgement;

// Every position carries a character of its own, so a copy from the wrong
// place shows.
std::string PatternedAck(size_t length, size_t side_position, char side) {
  std::string ack(length, ' ');
  for (size_t i = 0; i < length; ++i) ack[i] = static_cast<char>('!' + i % 90);
  ack[0] = '0';
  ack[1] = '1';
  ack[side_position] = side;
  return ack;
}

struct Landing {
  size_t record_position;
  size_t ack_position;
  size_t width;
};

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
    for (char side : {'S', 'B', 'x'}) {
      std::string ack = PatternedAck(form.length, form.side_position, side);
      std::optional<std::string> record = ConvertAcknowledgement(ack);
      ASSERT_TRUE(record.has_value());
      ASSERT_EQ(record->size(), 223u);
      EXPECT_EQ(record->substr(0, 4), "0101");
      EXPECT_EQ(record->substr(48, 3), side == 'S' ? "01 " : side == 'B' ? "02 " : "   ");
      for (const Landing& l : form.landings) {
        EXPECT_EQ(record->substr(l.record_position, l.width), ack.substr(l.ack_position, l.width))
            << "record position " << l.record_position;
      }
      EXPECT_EQ(record->substr(4, 8), std::string(8, ' '));  // not copied: stays spaces
      EXPECT_EQ(record->substr(209), std::string(14, ' '));
    }
  }
}

TEST(EchoConverters, OtherLengthsGiveNothing) {
  for (size_t length : {0, 148, 150, 183, 185, 188, 190, 223}) {
    EXPECT_FALSE(ConvertAcknowledgement(std::string(length, '1')).has_value()) << length;
  }
}

}  // namespace
