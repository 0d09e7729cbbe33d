// Frames as readable lines: binary numbers as numbers, records by field.
#include <gtest/gtest.h>

#include "sim/control/frame_text.h"
#include "sim/market/query_records.h"
#include "sim/wire/tr_codes.h"

namespace q6sim {
namespace {

TEST(FrameText, BinaryRepliesShowTheirNumbers) {
  // The body starts with a 14-character date-and-currency text, two zero bytes, a big-endian count
  // of 1 and four zero bytes. 28 big-endian doubles follow: two set below and 26 zeros from the
  // loop. The text shows without its trailing spaces, and the zeros after the last nonzero value
  // show as "the rest 0".
  FrameHeader header;
  header.tr = kTrDayInfo;
  header.handle = 0x0B0FE4D5;  // no client handle: shown in hex
  std::string day = std::string("20261213NTD   ", 14) + std::string(2, '\0') + BigEndian32(1) + std::string(4, '\0') +
                    BigEndianDouble(1500000) + BigEndianDouble(-1500.5);
  for (int i = 2; i < 28; ++i) day += BigEndianDouble(0);
  EXPECT_EQ(ReadableReply(header, day),
            "day information (TR 41020) handle 0x0B0FE4D5: [20261213NTD], 1 record(s): 1500000, -1500.5, the rest 0");
  header.error_code = 20010;
  // With an error code the body is not read; only the code is shown.
  EXPECT_EQ(ReadableReply(header, ""), "day information (TR 41020) handle 0x0B0FE4D5: refused with error code 20010");
}

TEST(FrameText, APushedReportShowsItsFields) {
  std::string record(223, ' ');
  auto put = [&record](size_t at, std::string_view text) { record.replace(at, text.size(), text); };
  put(0, "9202");
  put(12, "FF000000");
  put(20, "7654321");
  put(27, "A0001");
  put(38, "TXFA7");
  put(48, "02 ");
  // The price digits are in thousandths for the F branch, so 17460000 shows as 17460.0. "02" at
  // offset 48 reads as buy, and the blank message shows as "".
  put(53, "0017460000");
  put(76, "000002");
  put(82, "000003");
  put(88, "F0000001");
  FrameHeader header;
  header.tr = 92;
  EXPECT_EQ(ReadableReply(header, record),
            "report 92 fill: FF000000-7654321 number A0001 TXFA7 buy 2 at 17460.0, working 3, fill F0000001 \"\"");
}

}  // namespace
}  // namespace q6sim
