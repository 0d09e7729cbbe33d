// The reply conversions of the queries and the report recall, as tables.
#include <gtest/gtest.h>

#include <cstring>

#include "queries/account_info.h"
#include "queries/money_figures.h"
#include "queries/order_query.h"
#include "queries/stock_balance.h"
#include "queries/unsettled_query.h"
#include "q6/texts.h"

namespace q6::queries {
namespace {

// Builds n characters whose codes run upward from `first` and start over every 26 positions, so
// Pattern(3, 'x') is "xyz". The codes are not limited to letters: Pattern(4, 'x') ends with '{'. A
// misplaced copy shows because neighbouring bytes differ.
std::string Pattern(size_t n, char first = 'a') {
  std::string s(n, ' ');
  for (size_t i = 0; i < n; ++i) s[i] = static_cast<char>(first + i % 26);
  return s;
}

// Writes the bit pattern of value most significant byte first into body[at] to body[at + 7], the
// order BigEndianDouble reads. The caller must already have sized body to at least at + 8.
void PutDouble(std::vector<uint8_t>& body, size_t at, double value) {
  uint64_t bits;
  std::memcpy(&bits, &value, sizeof bits);
  for (size_t i = 0; i < 8; ++i) body[at + i] = static_cast<uint8_t>(bits >> (56 - 8 * i));
}

// Only the reply length picks the form. A head alone or head plus 192-byte records passes
// unchanged. Head plus two 176-byte records gets 14 '0' characters after each record, so each
// comes out 190 wide. Head plus 2112 bytes could be 12 records of 176 or 11 of 192, and it is
// returned untouched. A head one byte short, or a head plus 100 bytes, gives the length-wrong
// text.
TEST(UnsettledReply, LengthDecidesTheForm) {
  const std::string head = Pattern(kUnsettledHead);
  const std::string old1 = Pattern(176, 'A'), old2 = Pattern(176, 'K');
  struct Case {
    std::string reply;
    std::string expected;
  } cases[] = {
      {head, head},
      {head + Pattern(192), head + Pattern(192)},
      {head + old1 + old2, head + old1 + "00000000000000" + old2 + "00000000000000"},
      {head + Pattern(176 * 12), head + Pattern(176 * 12)},  // also 11 records of 192: taken as 192
      {head.substr(1), text::kQueryReplyLengthWrong},
      {head + Pattern(100), text::kQueryReplyLengthWrong},
  };
  // The reply size is streamed so that a failure names the length that went wrong.
  for (const Case& c : cases) EXPECT_EQ(ConvertUnsettledReply(c.reply), c.expected) << c.reply.size();
}

// Starts from kOrderPageHead spaces and puts the flag at 0 to 3, the key from 8 and the
// three-digit count at 40 to 42. Other bytes stay blank.
std::string PageHead(std::string_view flag, std::string_view key, std::string_view count) {
  std::string head(kOrderPageHead, ' ');
  head.replace(0, 4, flag);
  head.replace(8, key.size(), key);
  head.replace(40, 3, count);
  return head;
}

// Flag "0001" sets more and hands the key back as next_key. The count "002" with two 193-byte
// records yields both records whole.
TEST(OrderPage, RecordsAndContinuation) {
  const std::string r1 = Pattern(193, 'A'), r2 = Pattern(193, 'B');
  const std::string reply = PageHead("0001", "KEY0000000000001", "002") + r1 + r2;
  OrderPage page = ReadOrderPage(reply);
  EXPECT_TRUE(page.more);
  EXPECT_EQ(page.next_key, "KEY0000000000001");
  ASSERT_EQ(page.records.size(), 2u);
  EXPECT_EQ(page.records[0], r1);
  EXPECT_EQ(page.records[1], r2);

  // A zero count brings nothing, whatever follows it.
  EXPECT_TRUE(ReadOrderPage(PageHead("0000", "", "000") + r1).records.empty());
  // A short page has no count.
  EXPECT_TRUE(ReadOrderPage("0000    ").records.empty());
  // The last record is cut where the page ends.
  const std::string cut = PageHead("0000", "", "002") + r1 + r2.substr(0, 50);
  // The count says two, but only 193 + 50 bytes follow the head. The second record is the 50 bytes
  // left, not padded and not dropped.
  page = ReadOrderPage(cut);
  ASSERT_EQ(page.records.size(), 2u);
  EXPECT_EQ(page.records[1], r2.substr(0, 50));
}

// Two records in 378 bytes come back as two 189-byte records, not as 193 plus 185. So the split is
// not fixed at 193.
TEST(OrderPage, ShortRecordsAreCutAtTheirOwnWidth) {
  const std::string r1 = Pattern(189, 'A'), r2 = Pattern(189, 'C');
  const std::string reply = PageHead("0000", "", "002") + r1 + r2;
  OrderPage page = ReadOrderPage(reply);
  ASSERT_EQ(page.records.size(), 2u);
  EXPECT_EQ(page.records[0], r1);
  EXPECT_EQ(page.records[1], r2);
}

TEST(OrderPage, ResultHead) {
  // A zero count gives the no-orders text instead of a head.
  EXPECT_EQ(OrderQueryResult(0, OrderQueryHead()), text::kQueryNoOrders);
  // A nonzero count gives a 43-character head: "0000", four blanks, a 16-zero key, blanks up to
  // 40, then the count in three digits. The records follow as passed.
  EXPECT_EQ(OrderQueryResult(2, OrderQueryHead() + "R1R2"), "0000    0000000000000000                002R1R2");
}

// The cases match a zero-padded, 20-character, six-decimal format with the sign inside the width:
// -1.5 gives "-" plus 12 digits. A value needing more places widens the text instead of being cut.
TEST(MoneyFigures, Format) {
  struct Case {
    double value;
    const char* text;
  } cases[] = {
      {-1.5, "-000000000001.500000"},
      {1234.5, "0000000001234.500000"},
      {0.0, "0000000000000.000000"},
      {123456789012345.0, "123456789012345.000000"},  // wider than 20: not cut
  };
  for (const Case& c : cases) {
    // Each value goes through its big-endian bytes, so the byte order of BigEndianDouble is
    // checked together with Figure.
    std::vector<uint8_t> bytes(8);
    PutDouble(bytes, 0, c.value);
    EXPECT_EQ(Figure(BigEndianDouble(bytes.data())), c.text);
  }
}

// Builds a day-info body of size bytes. The head text goes first, then a big-endian 32-bit count
// at kDayInfoCountAt. From kDayInfoRecordsAt, each whole 8-byte slot holds 1.0, 2.0, 3.0 and so
// on, so each figure's value tells its slot.
std::vector<uint8_t> DayInfo(size_t size, int32_t count) {
  std::vector<uint8_t> body(size, 0);
  std::memcpy(body.data(), "HEAD0123456789", kDayInfoHeadText);
  // A negative count goes in as its two's-complement bytes through the uint32_t cast.
  for (int i = 0; i < 4; ++i) body[kDayInfoCountAt + i] = static_cast<uint8_t>(static_cast<uint32_t>(count) >> (24 - 8 * i));
  for (size_t at = kDayInfoRecordsAt, v = 1; at + 8 <= size; at += 8, ++v) PutDouble(body, at, static_cast<double>(v));
  return body;
}

// 1080 − 920 = 160 bytes = 4 records × 5 figures × 8, so the long body has 33 figures per record
// and the short one 28. Either way, each record comes out as 33 figures of 20 characters.
TEST(DayInfoReply, ShortAndLongForms) {
  struct Case {
    size_t size;
    int32_t count;
    const char* shown;
    size_t records;
    bool five_real;
  } cases[] = {
      {920, 4, "0004", 4, false},
      {1080, 4, "0004", 4, true},
      {920, 9, "0004", 4, false},   // more than the body holds: cut
      {920, -3, "0000", 0, false},  // a negative count reads nothing
      {20, 4, "0000", 0, false},    // no records at all
  };
  for (const Case& c : cases) {
    const std::string out = ConvertDayInfo(DayInfo(c.size, c.count));
    // The output is 14 head characters, 4 count digits and 660 characters per record read,
    // whichever form the body had.
    ASSERT_EQ(out.size(), 14 + 4 + c.records * 33 * 20) << c.size << " " << c.count;
    EXPECT_EQ(out.substr(0, 18), std::string("HEAD0123456789") + c.shown);
    if (c.records == 0) continue;
    // Values count from 1 across the whole body, so record 0 holds 1 to 28 or 1 to 33. Record 1
    // then starts at 18 + 33 × 20 = 678. Record 0's 29th figure sits at 18 + 560: value 29 in the
    // long form, kMissingFigure in the short one.
    const size_t figures = c.five_real ? 33 : 28;
    // Record 1's first figure is value figures + 1; its 29th is real or missing.
    EXPECT_EQ(out.substr(18 + 660, 20), Figure(static_cast<double>(figures + 1)));
    EXPECT_EQ(out.substr(18 + 28 * 20, 20), c.five_real ? Figure(29.0) : std::string(kMissingFigure));
  }
}

TEST(DayInfoReply, HeadTextEndsAtAZeroByte) {
  std::vector<uint8_t> body = DayInfo(920, 0);
  // The head text stops at the zero byte, so the result is "HEA" plus the count, with no padding
  // to 14.
  body[3] = 0;
  EXPECT_EQ(ConvertDayInfo(body), "HEA0000");
}

TEST(HistInfoReply, BlankLedCountAndRecords) {
  // 80 head bytes and two 136-byte records. Seven summary doubles sit at 16 to 71, the count at 72
  // to 75, and each record has its product at 0 and 14 figures from offset 24.
  std::vector<uint8_t> body(80 + 2 * 136, 0);
  for (size_t f = 0; f < 7; ++f) PutDouble(body, 16 + 8 * f, -1.5);
  // Three blanks lead the count's low byte 2, and the output reads it as 0002.
  std::memcpy(body.data() + 72, "   \x02", 4);
  std::memcpy(body.data() + 80, "TXF", 3);
  std::memcpy(body.data() + 80 + 136, "MXF", 3);
  // The first figure of the second record, at 80 + 136 + 24.
  PutDouble(body, 80 + 136 + 24, 1234.5);
  std::string expected;
  for (int i = 0; i < 7; ++i) expected += "-000000000001.500000";
  expected += "0002TXF";
  for (int i = 0; i < 14; ++i) expected += Figure(0.0);
  expected += "MXF" + Figure(1234.5);
  for (int i = 1; i < 14; ++i) expected += Figure(0.0);
  EXPECT_EQ(ConvertHistInfo(body), expected);

  // Ten records claimed, one there; a body without summary figures.
  body.resize(80 + 136);
  // Sets only the low byte of the count, so it claims ten records where one remains. The output
  // still says 0001.
  body[75] = 10;
  EXPECT_EQ(ConvertHistInfo(body).substr(7 * 20, 7), "0001TXF");
  // An empty body gives 140 '0' characters for the seven summary figures, not seven Figure(0.0)
  // texts, and then the count 0000.
  EXPECT_EQ(ConvertHistInfo({}), std::string(7 * 20, '0') + "0000");
}

TEST(HistRange, TwoMonthRules) {
  // With today 13 April the earliest start allowed is 13 February, and with today 2 April it is 2
  // February. A start after the end is refused on that ground before the span is judged. A future
  // range within two months passes.
  const platform::LocalTime april13{2026, 4, 13};
  const platform::LocalTime april2{2026, 4, 2};
  struct Case {
    platform::LocalTime today;
    const char* start;
    const char* end;
    const char* refusal;  // null: allowed
  } cases[] = {
      {april13, "20260213", "20260413", nullptr},
      {april13, "20260212", "20260413", text::kQueryOnlyTwoMonths},
      {april13, "20260301", "20260228", text::kQueryStartAfterEnd},
      {april13, "20260310", "20260309", text::kQueryStartAfterEnd},
      {april2, "20260201", "20260402", text::kQueryOnlyTwoMonths},
      {april13, "20260413", "20260614", text::kQueryOnlyTwoMonths},  // spans more than two months
      {april13, "20260501", "20260510", nullptr},                    // the future passes
      {april13, "20251230", "20260105", text::kQueryOnlyTwoMonths},
  };
  for (const Case& c : cases) {
    // A nullopt refusal means allowed. value_or turns it into "allowed" so both sides compare as
    // strings.
    std::optional<std::string> refusal = HistRangeRefusal(c.start, c.end, c.today);
    EXPECT_EQ(refusal.value_or("allowed"), c.refusal ? c.refusal : "allowed") << c.start << "-" << c.end;
  }
}

// Trailing blanks, CR, LF and tab are trimmed first. An "el," text then loses up to six
// comma-ended fields: "el,1,2,3,4,5,6,7" keeps "6,7", while "el,1,2" keeps what follows its last
// comma. Any other text passes as trimmed.
TEST(ProfitLossReply, TrimAndElFields) {
  struct Case {
    std::string reply;
    std::string expected;
  } cases[] = {
      {"el,1,2,3,4,5,6,7  \r\n", "6,7"},
      {"el,1,2,3,4,5,", ""},
      {"el,1,2  ", "2"},
      {"xy,1,2,3,4,5,6,7 \t", "xy,1,2,3,4,5,6,7"},
      {"AB\xA4 ", "AB\xA4 "},  // a double-byte character is never white space
      {"   ", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(SkipElFields(TrimTrailingSpace(c.reply)), c.expected) << c.reply;
}

}  // namespace
}  // namespace q6::queries

namespace q6::queries {
namespace {

// Every conversion stays within the reply, whatever length it is cut to
// (the address sanitizer build catches a read past the end).
TEST(ReplyConversions, EveryTruncatedLengthStaysWithinTheReply) {
  // The body is the long form, so every n up to 1080 cuts it somewhere.
  std::vector<uint8_t> day = DayInfo(1080, 4);
  std::vector<uint8_t> hist(80 + 3 * 136, 'x');
  // Claims nine records, but only three 136-byte records of 'x' follow.
  std::memcpy(hist.data() + 72, "\0\0\0\x09", 4);  // claims nine records
  // Claims 999 records, with three 193-byte records after the head.
  std::string page = PageHead("0001", "K", "999") + Pattern(3 * 193);
  for (size_t n = 0; n <= 1080; ++n) {
    std::vector<uint8_t> cut_day(day.begin(), day.begin() + static_cast<std::ptrdiff_t>(n));
    EXPECT_GE(ConvertDayInfo(cut_day).size(), 4u);
    // The hist body is 488 bytes, so longer cuts use it whole.
    std::vector<uint8_t> cut_hist(hist.begin(), hist.begin() + static_cast<std::ptrdiff_t>(std::min(n, hist.size())));
    // Even a cut body gives the seven summary texts and the four-digit count.
    EXPECT_GE(ConvertHistInfo(cut_hist).size(), 7u * 20u + 4u);
    const std::string cut_page = page.substr(0, n);
    size_t bytes = 0;
    for (std::string_view r : ReadOrderPage(cut_page).records) bytes += r.size();
    // Records cover exactly the bytes past the head, however far the count overstates.
    EXPECT_EQ(bytes, cut_page.size() > kOrderPageHead ? cut_page.size() - kOrderPageHead : 0);
    // The result is not checked. The call is there for the sanitizer run.
    ConvertUnsettledReply(cut_page);
  }
}

}  // namespace
}  // namespace q6::queries
