// The query flows over fakes: the shared pre-checks, the rate limit,
// paging, the "Error" pass-through and binary replies.
#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <thread>

#include "q6/texts.h"
#include "queries/account_info.h"
#include "queries/order_query.h"
#include "queries/query_steps.h"
#include "queries/report_recall_query.h"
#include "queries/stock_balance.h"
#include "queries/unsettled_query.h"
#include "query_fakes.h"

namespace q6::queries {
namespace {

using testing::QueryRig;

// The account F000000/7654321 is one the rig's fake account table knows, since queries with it get
// past the account lookup.
UnsettledArgs Unsettled() { return {"0000", "0010", "0000", "0000", "0", "", "F000000", "7654321", "1", "2", "30"}; }
OrderQueryArgs Orders() {
  return {"F000000", "7654321", "", "0", "0", "0", "1", "20261201", "20261212", "N", "SRC"};
}

// "\xA4" and "E" form one double-byte character, so the "E" right after "\xA4" cannot start
// "Error". In "\xA4" "EError", the match begins at offset 2, after that character.
TEST(QuerySteps, ErrorIsFoundOnCharacterBoundaries) {
  EXPECT_EQ(FindError("abc Error: x"), 4);
  EXPECT_EQ(FindError("no error"), -1);
  // "\xA4" leads a double-byte character whose trail byte is 'E'.
  EXPECT_EQ(FindError("\xA4" "Errorx"), -1);
  EXPECT_EQ(FindError("\xA4" "EError"), 2);
}

// Each case uses a fresh rig. The checks run in this order: logged in, certified, field lengths (a
// missing type1 counts as a wrong length), account lookup, then gnbu. No case sends anything.
TEST(QuerySteps, PreChecksInOrder) {
  struct Case {
    bool initialized, certified;
    UnsettledArgs args;
    const char* result;
  } cases[] = {
      {false, false, Unsettled(), text::kQueryNotLoggedIn},
      {true, false, Unsettled(), text::kQueryNotCertified},
      // A 17-byte group name is refused though it is never sent.
      {true, true, [] { auto a = Unsettled(); a.group_name = "GGGGGGGGGGGGGGGGG"; return a; }(), text::kQueryLengthWrong},
      // Lengths come before the account lookup.
      {true, true, [] { auto a = Unsettled(); a.branch = "F00000"; return a; }(), text::kQueryLengthWrong},
      {true, true, [] { auto a = Unsettled(); a.type1 = std::nullopt; return a; }(), text::kQueryLengthWrong},
      {true, true, [] { auto a = Unsettled(); a.acct = "7654320"; return a; }(), text::kQueryAccountUnknown},
      {true, true, [] { auto a = Unsettled(); a.gnbu = "1"; return a; }(), text::kQueryNoGroupQuery},
      {true, true, [] { auto a = Unsettled(); a.gnbu = std::nullopt; return a; }(), text::kQueryGnbuInvalid},
  };
  for (const Case& c : cases) {
    QueryRig rig;
    rig.session.initialized = c.initialized;
    rig.session.cert_verified = c.certified;
    EXPECT_EQ(FoUnsettledQry(rig.ports, rig.session, c.args), c.result);
    EXPECT_TRUE(rig.channel.sent.empty());
  }
}

// A failed send returns the channel's own text and records nothing. After 1000 ms the next query
// passes the limit, and an "Error" reply comes back unchanged.
TEST(QuerySteps, SendFailureAndErrorReplies) {
  QueryRig rig;
  rig.channel.fail = true;
  EXPECT_EQ(FoUnsettledQry(rig.ports, rig.session, Unsettled()), "socket down");
  rig.channel.fail = false;
  rig.clock.Advance(1000);
  rig.channel.Answer("Error: TR [1] x");
  EXPECT_EQ(FoUnsettledQry(rig.ports, rig.session, Unsettled()), "Error: TR [1] x");
  ASSERT_EQ(rig.channel.sent.size(), 1u);
  EXPECT_EQ(rig.channel.sent[0].caller, "fo_unsettled_qry");
  EXPECT_EQ(rig.channel.sent[0].tr_code, net::kTrUnsettled);
}

// Two queries are admitted per rolling second. At t = 0 and t = 400 both pass, at t = 999 the
// third is refused without sending, and at t = 1000 it passes again, so three bodies go out.
TEST(UnsettledQuery, TwoQueriesPerAccountPerSecond) {
  QueryRig rig;
  auto query = [&] { return FoUnsettledQry(rig.ports, rig.session, Unsettled()); };
  const std::string ok = std::string(208, 'H');
  rig.channel.Answer(ok);
  rig.channel.Answer(ok);
  EXPECT_EQ(query(), ok);
  rig.clock.Advance(400);
  EXPECT_EQ(query(), ok);
  rig.clock.Advance(599);
  EXPECT_EQ(query(), text::kQueryTooFrequent);
  rig.clock.Advance(1);  // 1000 ms after the first admitted one
  rig.channel.Answer(ok);
  EXPECT_EQ(query(), ok);
  EXPECT_EQ(rig.channel.sent.size(), 3u);
}

// The fake clock never moves, so of eight racing threads exactly two are admitted. The empty
// script answers them with "REPLY".
TEST(UnsettledQuery, ConcurrentQueriesPassTheLimitAtomically) {
  QueryRig rig;
  std::atomic<int> admitted{0};
  std::vector<std::thread> threads;
  for (int i = 0; i < 8; ++i) {
    threads.emplace_back([&] {
      if (FoUnsettledQry(rig.ports, rig.session, Unsettled()) != text::kQueryTooFrequent) ++admitted;
    });
  }
  for (std::thread& t : threads) t.join();
  EXPECT_EQ(admitted.load(), 2);
}

// A page is a kOrderPageHead-byte head, with the flag at 0, the key from 8 and the count as three
// zero-padded digits at 40 (2 becomes "002"), followed by count records of kOrderRecord bytes.
std::string Page(std::string_view flag, std::string_view key, int count, char fill) {
  std::string head(kOrderPageHead, ' ');
  head.replace(0, 4, flag);
  head.replace(8, key.size(), key);
  head.replace(40, 3, std::string(3 - std::to_string(count).size(), '0') + std::to_string(count));
  return head + std::string(static_cast<size_t>(count) * kOrderRecord, fill);
}

// The joined head carries the summed count, 1 + 2 = "003", followed by all the records, one
// 193-byte and two 386-byte runs. The second request uses the next-page flag and the first page's
// key.
TEST(OrderQuery, PagesAreJoined) {
  QueryRig rig;
  rig.channel.Answer(Page("0001", "KEY0000000000001", 1, 'a'));
  rig.channel.Answer(Page("0000", "", 2, 'b'));
  const std::string out = FoOrderQry2(rig.ports, rig.session, Orders());
  EXPECT_EQ(out, "0000    0000000000000000                003" + std::string(193, 'a') + std::string(386, 'b'));
  ASSERT_EQ(rig.channel.sent.size(), 2u);
  EXPECT_EQ(rig.channel.sent[0].body.substr(0, 24), "00000016" + std::string(16, ' '));
  EXPECT_EQ(rig.channel.sent[1].body.substr(0, 24), "00010016KEY0000000000001");
  EXPECT_EQ(rig.channel.sent[1].caller, "fo_order_qry2");
}

// 600 + 600 records exceed the cap, so the count reads 999, the output is the 43-byte head plus
// 999 records, and the third page is never requested.
TEST(OrderQuery, AtMost999Records) {
  QueryRig rig;
  rig.channel.Answer(Page("0001", "K1", 600, 'a'));
  rig.channel.Answer(Page("0001", "K2", 600, 'b'));
  rig.channel.Answer(Page("0000", "", 1, 'c'));
  const std::string out = FoOrderQry2(rig.ports, rig.session, Orders());
  EXPECT_EQ(out.substr(40, 3), "999");
  EXPECT_EQ(out.size(), 43u + 999u * 193u);
  EXPECT_EQ(rig.channel.sent.size(), 2u);
}

// An error on a later page discards the pages already joined. Zero records, even under a "more
// follows" flag, gives kQueryNoOrders after a single request.
TEST(OrderQuery, ErrorDropsEarlierPagesAndEmptyGivesNoRecords) {
  QueryRig rig;
  rig.channel.Answer(Page("0001", "K1", 1, 'a'));
  rig.channel.Answer("Error: TR [20000] x");
  EXPECT_EQ(FoOrderQry2(rig.ports, rig.session, Orders()), "Error: TR [20000] x");
  rig.channel.Answer(Page("0000", "", 0, 'a'));
  EXPECT_EQ(FoOrderQry2(rig.ports, rig.session, Orders()), text::kQueryNoOrders);
  // A page that says more follows but brings nothing ends the paging.
  rig.channel.sent.clear();
  rig.channel.Answer(Page("0001", "K1", 0, 'a'));
  EXPECT_EQ(FoOrderQry2(rig.ports, rig.session, Orders()), text::kQueryNoOrders);
  EXPECT_EQ(rig.channel.sent.size(), 1u);
}

// A wrong length is reported before a wrong date. FoOrderQry sends a body whose bytes from offset
// 112 are just two blanks, whatever the last arguments hold.
TEST(OrderQuery, ChecksAndFixedArguments) {
  QueryRig rig;
  OrderQueryArgs a = Orders();
  a.start_date = "2026120";
  EXPECT_EQ(FoOrderQry2(rig.ports, rig.session, a), text::kQueryDateFormatWrong);
  a.code = "TXFA7TXFA7X";  // lengths come before dates
  EXPECT_EQ(FoOrderQry2(rig.ports, rig.session, a), text::kQueryLengthWrong);
  EXPECT_TRUE(rig.channel.sent.empty());
  FoOrderQry(rig.ports, rig.session, Orders());
  ASSERT_EQ(rig.channel.sent.size(), 1u);
  EXPECT_EQ(rig.channel.sent[0].body.substr(112), "  ");
}

// The returned-orders body is branch followed by account. The sum reply drops its first six
// comma-separated fields and trailing blanks: "el,a,b,c,d,e,f,2330,100   " becomes "f,2330,100".
// StockBalanceSum and StockBalanceDetail check no login, but StockBalanceQry does.
TEST(OtherQueries, RepliesAndSessionRules) {
  QueryRig rig;
  rig.channel.Answer("returned orders");
  EXPECT_EQ(FoReturnedOrderQry(rig.ports, rig.session, "F000000", "7654321"), "returned orders");
  EXPECT_EQ(rig.channel.sent.back().body, "F0000007654321");
  EXPECT_EQ(rig.channel.sent.back().tr_code, net::kTrFoReturnedOrders);

  // A group balance query still needs a known account.
  StockBalanceArgs balance{"0000", "0010", "0000", "0000", "1", "G", "9A95", "7777777", "30"};
  EXPECT_EQ(StockBalanceQry(rig.ports, rig.session, balance), text::kQueryAccountUnknown);
  balance.acct = "1234567";
  balance.gnbu = "";
  EXPECT_EQ(StockBalanceQry(rig.ports, rig.session, balance), text::kQueryGnbuInvalid);

  // Profit and loss needs no certified session.
  rig.session = {false, false, "USER000001"};
  rig.channel.Answer("el,a,b,c,d,e,f,2330,100   ");
  EXPECT_EQ(StockBalanceSum(rig.ports, rig.session, {"9A95", "1234567", "A", "B"}), "f,2330,100");
  EXPECT_EQ(StockBalanceDetail(rig.ports, rig.session, {"9A95", "1234567", "2330", std::nullopt}),
            text::kQueryLengthWrong);
  EXPECT_EQ(StockBalanceQry(rig.ports, rig.session, balance), text::kQueryNotLoggedIn);
}

// A 24-byte head plus 224 bytes, "DAY" at the start and a count of 1 in byte 19, which the query
// turns into "DAY0001" followed by 660 characters.
std::vector<uint8_t> DayBody() {
  std::vector<uint8_t> body(24 + 224, 0);
  std::memcpy(body.data(), "DAY", 3);
  body[19] = 1;
  return body;
}

TEST(AccountInfo, BinaryRepliesAndTheirAbsence) {
  QueryRig rig;
  rig.channel.Answer("DAY", DayBody());
  std::string out = FoGetDayInfo(rig.ports, rig.session, "F000000", "7654321");
  EXPECT_EQ(out.substr(0, 7), "DAY0001");
  EXPECT_EQ(out.size(), 7u + 33u * 20u);
  // Without a binary body (a server error, a time-out) the text comes back.
  rig.channel.Answer("Error: 80001");
  EXPECT_EQ(FoGetDayInfo(rig.ports, rig.session, "F000000", "7654321"), "Error: 80001");
  rig.channel.Answer("plain");
  EXPECT_EQ(FoGetHistInfo(rig.ports, rig.session, "F000000", "7654321", "20260401", "20260413"), "plain");
  EXPECT_EQ(rig.channel.sent.back().caller, "fo_get_hist_info");
}

// With the local date 2026-12-12, a start of 20261011 is refused as too far back and 20261012 is
// accepted. A six-byte account fails on length, and neither refusal sends anything.
TEST(AccountInfo, HistoryDatesUseTheClock) {
  QueryRig rig;
  rig.clock.SetLocalTime({2026, 12, 12});
  EXPECT_EQ(FoGetHistInfo(rig.ports, rig.session, "F000000", "7654321", "20261011", "20261212"),
            text::kQueryOnlyTwoMonths);
  EXPECT_EQ(FoGetHistInfo(rig.ports, rig.session, "F000000", "765432", "20261012", "20261212"),
            text::kQueryLengthWrong);
  EXPECT_TRUE(rig.channel.sent.empty());
  FoGetHistInfo(rig.ports, rig.session, "F000000", "7654321", "20261012", "20261212");
  EXPECT_EQ(rig.channel.sent.size(), 1u);
}

// The request body is the user id alone. A five-byte binary answer passes through, a three-byte
// one is refused as a wrong reply length, an error text passes through unchanged, and an
// uncertified session is refused.
TEST(ReportRecallQuery, AnswerForms) {
  QueryRig rig;
  rig.channel.Answer("00000", std::vector<uint8_t>{'0', '0', '0', '0', '0'});
  EXPECT_EQ(GetResponse(rig.ports, rig.session), "00000");
  EXPECT_EQ(rig.channel.sent.back().body, "USER000001");
  rig.channel.Answer("000", std::vector<uint8_t>{'0', '0', '0'});
  EXPECT_EQ(GetResponse(rig.ports, rig.session), text::kQueryReplyLengthWrong);
  // An error after a good answer never brings back the old records.
  rig.channel.Answer("Error: 伺服器逾期無回應");
  EXPECT_EQ(GetResponse(rig.ports, rig.session), "Error: 伺服器逾期無回應");
  rig.session.cert_verified = false;
  EXPECT_EQ(GetResponse(rig.ports, rig.session), text::kQueryNotCertified);
}

}  // namespace
}  // namespace q6::queries
