// Every query request body, byte for byte.
#include <gtest/gtest.h>

#include "queries/account_info.h"
#include "queries/order_query.h"
#include "queries/stock_balance.h"
#include "queries/unsettled_query.h"

namespace q6::queries {
namespace {

// The ten-byte user id sits right after each body's fixed prefix.
const std::string kUser = "USER000001";
std::string Blanks(size_t n) { return std::string(n, ' '); }

// Fields are laid end to end in fixed widths. With gnbu "0", the group name goes out as 16 blanks
// even though it is set, and the last argument "30" does not appear in the body.
TEST(QueryBodies, Unsettled) {
  UnsettledArgs a{"0000", "0010", "0001", "0002", "0", "GROUP", "F000000", "7654321", "1", "2", "30"};
  EXPECT_EQ(UnsettledBody(a, kUser),
            "0000001000010002" + kUser + "0" + Blanks(16) + "FF00000076543211" + "2 ");
  // Paging fields are 4 bytes whatever comes: a missing one is blank.
  a.next = std::nullopt;
  // A six-byte prev keeps only its first four bytes, "0002", and the blank next takes four blanks,
  // so bytes 8 to 15 read "    0002".
  a.prev = "000299";
  EXPECT_EQ(UnsettledBody(a, kUser).substr(8, 8), "    0002");
  EXPECT_EQ(UnsettledBody(a, kUser).size(), kUnsettledBodySize);
}

TEST(QueryBodies, OrderQueryPages) {
  // The page key field is 16 bytes: blank on the first page, "KEY12" padded on the next, followed
  // by 16 more blanks. The code is padded to 10, giving 116 bytes.
  OrderQueryArgs a{"F000000", "7654321", "TXFA7", "1", "2", "3", "4", "20261201", "20261212", "N", "WEB"};
  const std::string tail = "0" + Blanks(16) + "FF0000007654321" + "TXFA7     " + "1234" + "2026120120261212" + "NWEB";
  EXPECT_EQ(OrderQueryBody(a, kUser, kFirstPageFlag, ""), "00000016" + Blanks(32) + kUser + tail);
  EXPECT_EQ(OrderQueryBody(a, kUser, kNextPageFlag, "KEY12"),
            "00010016KEY12" + Blanks(11) + Blanks(16) + kUser + tail);
  EXPECT_EQ(OrderQueryBody(a, kUser, kFirstPageFlag, "").size(), 113u + 3u);
}

// With gnbu "1", the group name padded to 16 replaces the blank group field, and branch and
// account become 15 blanks.
TEST(QueryBodies, StockBalanceSingleAndGroup) {
  StockBalanceArgs a{"0000", "0010", "0000", "0000", "0", "GROUPA", "9A95", "1234567", "30"};
  EXPECT_EQ(StockBalanceBody(a, kUser), "0000001000000000" + kUser + "0" + Blanks(16) + "9A95    1234567");
  a.gnbu = "1";
  EXPECT_EQ(StockBalanceBody(a, kUser), "0000001000000000" + kUser + "1GROUPA" + Blanks(10) + Blanks(15));
}

// The branch takes seven bytes in both bodies, so "9A95XXXX" loses its last byte. The sum body
// ends in "AB" and "ALL", and "BC" is not sent.
TEST(QueryBodies, ProfitAndLoss) {
  EXPECT_EQ(BalanceSumBody({"9A95XXXX", "1234567", "AB", "BC"}, kUser),
            "UnRealPrtlosSum" + Blanks(15) + kUser + "S9A95XXX1234567" + Blanks(6) + "ABALL");
  EXPECT_EQ(BalanceDetailBody({"9A95", "1234567", "2330", "A"}, kUser),
            "UnRealPrtlosDetail" + Blanks(12) + kUser + "S9A95   12345672330  A0000000000000000");
}

// Both bodies end in "F", branch and account; the history body adds the two dates and "NTD".
TEST(QueryBodies, AccountInformation) {
  EXPECT_EQ(DayInfoBody(kUser, "F000000", "7654321"), kUser + "O" + Blanks(16) + "FF0000007654321");
  EXPECT_EQ(HistInfoBody(kUser, "F000000", "7654321", "20261101", "20261212"),
            "0000000400000000" + kUser + "0" + Blanks(16) + "FF0000007654321" + "2026110120261212NTD");
}

}  // namespace
}  // namespace q6::queries
