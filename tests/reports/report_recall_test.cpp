// The recalled reports in both answer forms, and the price cut.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "reports/report_recall.h"

namespace q6::reports {
namespace {

std::vector<uint8_t> Bytes(std::string_view s) { return {s.begin(), s.end()}; }

// A 250-byte server record of `kind` with the three price fields given.
std::string ServerRecord(std::string_view kind, std::string_view price, std::string_view product = "TXF") {
  // Letters cycle through all 250 bytes, so bytes not set to a given value differ. The kind goes
  // at 0, the same price at 12, 73 and 83, and the product at 58.
  std::string r(250, ' ');
  for (size_t i = 0; i < r.size(); ++i) r[i] = static_cast<char>('A' + i % 26);
  r.replace(0, 2, kind);
  r.replace(12, 10, price);
  r.replace(73, 10, price);
  r.replace(83, 10, price);
  r.replace(58, 3, product);
  return r;
}

TEST(ReportRecall, TextForm) {
  EXPECT_EQ(RecallResult(Bytes("00000")), "00000");
  // Five count digits and 245 bytes make 250 bytes, which is read as the text form. Only the zero
  // byte changes, to a blank.
  std::string one = "00001" + std::string(245, 'x');
  one[10] = '\0';
  std::string expected = one;
  expected[10] = ' ';
  EXPECT_EQ(RecallResult(Bytes(one)), expected);
}

TEST(ReportRecall, RecordFormLayout) {
  const std::string in = ServerRecord("95", "0012345678");
  // 250 bytes become 245: 12 copied, 2 blanks, a 9-character price, 3 blanks, 49 bytes from 24,
  // two 9-character prices, then 152 bytes from 93.
  const std::string out = RewriteRecallRecord(in);
  ASSERT_EQ(out.size(), kRecalledRecord);
  EXPECT_EQ(out.substr(0, 12), in.substr(0, 12));
  EXPECT_EQ(out.substr(12, 2), "  ");
  EXPECT_EQ(out.substr(14, 9), "012345678");
  EXPECT_EQ(out.substr(23, 3), "   ");
  EXPECT_EQ(out.substr(26, 49), in.substr(24, 49));
  EXPECT_EQ(out.substr(75, 18), "012345678012345678");
  EXPECT_EQ(out.substr(93), in.substr(93, 152));
}

TEST(ReportRecall, PriceCut) {
  struct Case {
    const char* kind;
    const char* product;
    const char* field;
    const char* cut;
  } cases[] = {
      {"95", "TXF", "-012345678", "-12345678"},
      {"95", "TXF", "0012345678", "012345678"},
      {"92", "TXF", "0123456789", "012345678"},
      {"98", "TXF", "-123456789", "-12345678"},
      {"90", "RHF", "0123456789", "012345678"},
      {"91", "XEF", "0123456789", "012345678"},
      {"90", "TXF", "0123456789", "123456789"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(CutRecallPrice(ServerRecord(c.kind, c.field, c.product), c.field), c.cut) << c.kind << c.field;
  }
}

TEST(ReportRecall, RecordFormStaysWithinTheAnswer) {
  // Two 250-byte records come out as 2 × 245 = 490 bytes after the count.
  const std::string two = "00002" + ServerRecord("95", "0000000100") + ServerRecord("92", "0000000100");
  std::optional<std::string> out = RecallResult(Bytes(two));
  ASSERT_TRUE(out);
  EXPECT_EQ(out->size(), 5u + 490u);
  EXPECT_EQ(out->substr(0, 5), "00002");
  // Five claimed, one there (and a partial one): one record.
  out = RecallResult(Bytes("00005" + ServerRecord("95", "0000000100") + "partial"));
  ASSERT_TRUE(out);
  EXPECT_EQ(out->substr(0, 5), "00001");
  EXPECT_EQ(out->size(), 5u + 245u);
  // Fewer than five count digits gives nullopt.
  EXPECT_FALSE(RecallResult(Bytes("0001")));
  // Cut anywhere, an answer gives only the records wholly there.
  for (size_t n = 5; n <= two.size(); ++n) {
    if (n == 5 + 2 * 245) continue;  // that length is the text form of two reports
    std::optional<std::string> cut = RecallResult(Bytes(std::string_view(two).substr(0, n)));
    ASSERT_TRUE(cut);
    // n − 5 bytes hold (n − 5) / 250 whole records, each 245 out. For example, n = 300 gives one
    // record.
    EXPECT_EQ(cut->size(), 5u + (n - 5) / 250 * 245) << n;
  }
}

}  // namespace
}  // namespace q6::reports
