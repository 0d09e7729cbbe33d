// The C++ layer's pure parts: prices, text conversion, the acknowledgement
// and report splitting, order tracking, and the query records. Records here
// are written out by hand, independently of the offsets the layer reads
// them with.
#include <gtest/gtest.h>

#include <string>

#include "q6/q6.hpp"

namespace q6 {
namespace {

TEST(Price, ParsesAndWritesDecimalText) {
  struct Case {
    const char* text;
    std::optional<int64_t> units;
    const char* written;
  } cases[] = {
      {"100.5", 100500000, "100.5"},     {"600", 600000000, "600"},   {"-3.25", -3250000, "-3.25"},
      {"0.000001", 1, "0.000001"},       {" 12.50 ", 12500000, "12.5"}, {"000012.500000", 12500000, "12.5"},
      {"1.2345678", std::nullopt, ""},   {"1.2x", std::nullopt, ""},  {"", std::nullopt, ""},
      {"-", std::nullopt, ""},           {".5", 500000, "0.5"},
  };
  for (const Case& c : cases) {
    std::optional<Price> p = Price::parse(c.text);
    ASSERT_EQ(p.has_value(), c.units.has_value()) << c.text;
    if (!p) continue;
    EXPECT_EQ(p->units(), *c.units) << c.text;
    EXPECT_EQ(p->text(), c.written) << c.text;
  }
}

// A stock acknowledgement, 149 bytes: reply code, market, branch, account,
// code, price (5+4), quantity, sequence, date, order type, filled, time,
// number, time in force, working, side, price type, market flag, blank,
// function, status, message, blank, sell-first.
std::string StockAck(const char* code) {
  std::string a = std::string(code) + "S" + "9A95   " + "1234567" + "2330  " + "005905000" + "000002" +
                  "000017" + "20261212" + "00" + "000000" + "093001" + "A0017" + "ROD" + "000002" + "B" + " " +
                  "2" + " " + "1" + "00" + std::string(60, ' ') + " " + "N";
  return a;
}

TEST(Text, Cp950ToUtf8MarksWhatItCannotConvert) {
  struct Case {
    const char* cp950;
    const char* utf8;
  } cases[] = {
      {"\xA4\xA4\xA4\xE5 ok", "中文 ok"},
      {"A\x81 B", "A? B"},   // a lead byte before a blank: the blank stays
      {"\x81\x40x", "?x"},   // an unmapped pair goes whole
      {"ab\xA4", "ab?"},     // cut short
  };
  for (const Case& c : cases) EXPECT_EQ(to_utf8(c.cp950), c.utf8) << c.utf8;
  EXPECT_EQ(to_cp950("中x\xF0\x9F\x98\x80y"), "\xA4\xA4x?y");  // no code-page-950 form: one '?'
}

TEST(Acknowledgement, StockFieldsAtTheirPlaces) {
  const std::string raw = StockAck("01");
  ASSERT_EQ(raw.size(), 149u);
  std::optional<Acknowledgement> a = parse_acknowledgement(raw);
  ASSERT_TRUE(a);
  EXPECT_TRUE(a->accepted);
  EXPECT_EQ(a->market, Market::stock);
  EXPECT_EQ(a->branch, "9A95");
  EXPECT_EQ(a->account, "1234567");
  EXPECT_EQ(a->code, "2330");
  EXPECT_EQ(a->price, Price::parse("590.5"));
  EXPECT_EQ(a->quantity, 2);
  EXPECT_EQ(a->id, (OrderId{"000017", "A0017"}));
  EXPECT_EQ(a->time, "093001");
  EXPECT_EQ(a->time_in_force, "ROD");
  EXPECT_EQ(a->side, Side::buy);
  EXPECT_FALSE(parse_acknowledgement(StockAck("04"))->accepted);
  EXPECT_FALSE(parse_acknowledgement(StockAck("04") + " "));  // 150 bytes: no acknowledgement
}

TEST(Acknowledgement, OptionsFieldsMovedByFiveAfterThePrice) {
  // 189 bytes: code 01, F, branch, account, kind O, series, combination,
  // side, price (6+6), call/put, leg-2 side, 3 blanks, price type, quantity,
  // number, sequence, time in force, position, filled, working, date,
  // blanks to 118, time, function, status, message.
  std::string a = std::string("01F") + "F000000" + "7654321" + "O" + "TXO17500L7" + "1" + "S" + "000120500000" + "C" +
                  "B" + "   " + "LMT" + "0003" + "B0002 " + "000042" + "IOC" + "0" + "0000" + "0003" + "20261212";
  a += std::string(118 - a.size(), ' ') + "101500" + "1" + "0000" + std::string(60, ' ');
  ASSERT_EQ(a.size(), 189u);
  std::optional<Acknowledgement> ack = parse_acknowledgement(a);
  ASSERT_TRUE(ack);
  EXPECT_EQ(ack->market, Market::options);
  EXPECT_EQ(ack->code, "TXO17500L7");
  EXPECT_EQ(ack->side, Side::sell);
  EXPECT_EQ(ack->price, Price::parse("120.5"));
  EXPECT_EQ(ack->price_type, "LMT");
  EXPECT_EQ(ack->quantity, 3);
  EXPECT_EQ(ack->id, (OrderId{"000042", "B0002"}));
  EXPECT_EQ(ack->time_in_force, "IOC");
  EXPECT_EQ(ack->time, "101500");
}

// A report as parse_response hands it over: its 26 outputs.
Report MakeReport(const char* type, const char* number, int quantity, const char* price, int working,
                  char leg = ' ') {
  std::string out[Q6_REPORT_OUTPUTS];
  out[Q6_REPORT_DATE - 1] = "20261212";
  out[Q6_REPORT_BRANCH - 1] = "S9A95";
  out[Q6_REPORT_ACCOUNT - 1] = "1234567";
  out[Q6_REPORT_ORDER_NUMBER - 1] = number;
  out[Q6_REPORT_SEQUENCE - 1] = "000017";
  out[Q6_REPORT_CODE - 1] = "2330";
  out[Q6_REPORT_SIDE - 1] = "02 ";
  out[Q6_REPORT_PRICE - 1] = price;
  out[Q6_REPORT_ORDER_PRICE - 1] = "600.0000";
  out[Q6_REPORT_QUANTITY - 1] = std::to_string(quantity);
  char w[8];
  std::snprintf(w, sizeof w, "%06d", working);
  out[Q6_REPORT_WORKING - 1] = w;
  out[Q6_REPORT_LEG - 1] = std::string(1, leg);
  return make_report(std::string("90") + type + std::string(242, ' '), out);
}

TrackedOrder Working(int quantity) {
  TrackedOrder o;
  o.id = {"000017", "A0017"};
  o.state = OrderState::working;
  o.quantity = quantity;
  return o;
}

TEST(OrderTracker, FillsMakeTheAveragePriceAndTheState) {
  OrderTracker tracker;
  tracker.add(Working(3));
  EXPECT_EQ(tracker.apply(MakeReport("02", "A0017", 1, "600.0000", 2))->state, OrderState::partly_filled);
  std::optional<TrackedOrder> o = tracker.apply(MakeReport("02", "A0017", 2, "601.0000", 0));
  EXPECT_EQ(o->state, OrderState::filled);
  EXPECT_EQ(o->filled, 3);
  EXPECT_EQ(o->average_price, Price::parse("600.666667"));  // 1802 / 3, rounded
  EXPECT_FALSE(tracker.apply(MakeReport("02", "Z9999", 1, "1.0000", 0)));  // no such order
}

TEST(OrderTracker, ReportsBeforeTheAcknowledgementAndSecondLegs) {
  OrderTracker tracker;
  // The fill of leg 1 and of leg 2 arrive before the order call returned.
  EXPECT_FALSE(tracker.apply(MakeReport("02", "A0017", 1, "35.0000", 0, '1')));
  EXPECT_FALSE(tracker.apply(MakeReport("02", "A0017", 1, "17500.0000", 0, '2')));
  TrackedOrder o = tracker.add(Working(1));
  EXPECT_EQ(o.state, OrderState::filled);
  EXPECT_EQ(o.average_price, Price(35));
  EXPECT_EQ(o.leg2_filled, 1);
  EXPECT_EQ(o.leg2_average_price, Price(17500));
}

TEST(OrderTracker, ACancelEndsTheOrderOnceNothingWorks) {
  OrderTracker tracker;
  tracker.add(Working(5));
  tracker.apply(MakeReport("02", "A0017", 2, "600.0000", 3));
  std::optional<TrackedOrder> o = tracker.apply(MakeReport("04", "A0017", 3, "600.0000", 0));
  EXPECT_EQ(o->state, OrderState::cancelled);
  EXPECT_EQ(o->filled, 2);
}

TEST(QueryRecords, AccountsAndHistory) {
  std::vector<Account> accounts = parse_accounts("S9A95-1234567-Demo\nFF000000-7654321-\n");
  ASSERT_EQ(accounts.size(), 2u);
  EXPECT_TRUE(accounts[0].stock());
  EXPECT_EQ(accounts[0].branch, "9A95");
  EXPECT_EQ(accounts[0].account, "1234567");
  EXPECT_EQ(accounts[0].text, "Demo");
  EXPECT_EQ(accounts[1].branch, "F000000");

  // Seven summary values, the count, then a day: its date and 14 values.
  auto value = [](const char* v) { return std::string(v); };
  std::string history;
  for (int i = 0; i < 7; ++i) history += value("0000001500000.000000");
  history += "0001";
  history += "20261210";
  history += value("-000000001500.500000");
  for (int i = 1; i < 14; ++i) history += value("0000000000000.000000");
  MoneyFigures m = parse_history(history);
  ASSERT_EQ(m.summary.size(), 7u);
  EXPECT_EQ(m.summary[0], Price(1500000));
  ASSERT_EQ(m.records.size(), 1u);
  EXPECT_EQ(m.records[0].text, "20261210");
  ASSERT_EQ(m.records[0].values.size(), 14u);
  EXPECT_EQ(m.records[0].values[0], Price::parse("-1500.5"));
}

}  // namespace
}  // namespace q6
