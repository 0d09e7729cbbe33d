// Query results of the C++ layer as vectors of typed records. Pure: the
// parsers take the component's result text (code page 950).
//
// The component fixes the shape of each result (heads, record lengths, the
// money figures' format); the positions of the fields inside the position,
// order and holding records are the order server's. The ones below are
// those of the local sandbox server (q6sim); every record also keeps its
// raw text, and each layout is written once, here.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "q6.h"
#include "q6/orders.hpp"
#include "q6/price.hpp"
#include "q6/text.hpp"

namespace q6 {

// An account of the session (show_list2).
struct Account {
  char market = 'S';  // 'S' stock, 'F' futures and options
  std::string branch, account;
  std::string text;   // the account's name, blanks removed (UTF-8)
  bool stock() const { return market == 'S'; }
};

// An unsettled futures or options position (fo_unsettled_qry).
struct Position {
  std::string branch, account, code;
  std::optional<Side> side;
  int quantity = 0;
  std::optional<Price> price;  // the fill price
  std::string date;            // YYYYMMDD
  OrderId id;
  char product = ' ';          // 'F' futures, 'O' options
  std::string raw;
};

// A futures or options order (fo_order_qry, fo_order_qry2,
// fo_returned_order_qry).
struct OrderRecord {
  OrderId id;
  std::string date, time;
  char product = ' ';     // 'F', 'O'
  std::string code, code2;
  std::optional<Side> side, side2;
  char combination = ' '; // ' ', '2' spread, '1'-'5' options combination
  std::optional<Price> price;
  std::string price_type;
  int quantity = 0, filled = 0, working = 0;
  std::string time_in_force;
  char position = ' ';
  char state = ' ';       // 'W' working, 'F' filled, 'C' cancelled
  std::optional<Price> fill_price;
  std::string state_text; // UTF-8
  std::string raw;
};

// A stock holding (stock_balance_qry).
struct Holding {
  std::string branch, account, code;
  long long shares = 0;
  std::optional<Price> average_price, market_price;
  std::string raw;
};

// Unrealised profit and loss (stock_balance_sum: one; stock_balance_detail:
// one per stock, with its code and shares).
struct ProfitLoss {
  std::string code;
  long long shares = 0;
  std::optional<Price> cost, value, profit;
  std::vector<std::string> fields;  // the server's comma-separated fields, UTF-8
};

// Money figures of a futures and options account (fo_get_day_info,
// fo_get_hist_info): the values in the server's order.
struct MoneyRecord {
  std::string text;                         // day information: none; history: the day
  std::vector<std::optional<Price>> values;
};
struct MoneyFigures {
  std::string text;                          // day information: its 14 leading characters
  std::vector<std::optional<Price>> summary; // history: its 7 summary values
  std::vector<MoneyRecord> records;
};

namespace detail {

inline std::vector<std::string_view> Records(std::string_view body, size_t width) {
  std::vector<std::string_view> out;
  for (size_t at = 0; at + width <= body.size(); at += width) out.push_back(body.substr(at, width));
  return out;
}

inline std::vector<std::string> Split(std::string_view s, char separator) {
  std::vector<std::string> out;
  size_t start = 0;
  for (size_t i = 0; i <= s.size(); ++i) {
    if (i == s.size() || s[i] == separator) {
      out.push_back(std::string(s.substr(start, i - start)));
      start = i + 1;
    }
  }
  return out;
}

// A "%020f" value (20 characters, 6 decimals).
inline bool IsMoneyField(std::string_view s) {
  if (s.size() != Q6_MONEY_FIELD_LENGTH || s[13] != '.') return false;
  for (size_t i = 14; i < s.size(); ++i) {
    if (s[i] < '0' || s[i] > '9') return false;
  }
  return true;
}

inline std::vector<std::optional<Price>> MoneyValues(std::string_view s, size_t count) {
  std::vector<std::optional<Price>> out;
  for (size_t i = 0; i < count && (i + 1) * Q6_MONEY_FIELD_LENGTH <= s.size(); ++i) {
    out.push_back(Price::parse(s.substr(i * Q6_MONEY_FIELD_LENGTH, Q6_MONEY_FIELD_LENGTH)));
  }
  return out;
}

}  // namespace detail

// show_list2: "<market><branch>-<account>-<text>" lines.
inline std::vector<Account> parse_accounts(std::string_view list) {
  std::vector<Account> out;
  for (const std::string& line : detail::Split(list, '\n')) {
    if (line.size() < 2) continue;
    size_t first = line.find('-', 1);
    size_t second = first == std::string::npos ? std::string::npos : line.find('-', first + 1);
    Account a;
    a.market = line[0];
    a.branch = line.substr(1, first == std::string::npos ? std::string::npos : first - 1);
    if (first != std::string::npos) a.account = line.substr(first + 1, second == std::string::npos ? std::string::npos : second - first - 1);
    if (second != std::string::npos) a.text = to_utf8(line.substr(second + 1));
    out.push_back(a);
  }
  return out;
}

// fo_unsettled_qry: a head, then 192-byte records (190 when the component
// converted 176-byte ones).
inline std::vector<Position> parse_positions(std::string_view result) {
  using detail::Field;
  using detail::Trim;
  std::vector<Position> out;
  if (result.size() < Q6_UNSETTLED_HEAD_LENGTH) return out;
  std::string_view body = result.substr(Q6_UNSETTLED_HEAD_LENGTH);
  const size_t width = body.size() % Q6_UNSETTLED_RECORD_LENGTH == 0 ? Q6_UNSETTLED_RECORD_LENGTH : 190;
  for (std::string_view r : detail::Records(body, width)) {
    Position p;
    p.raw = std::string(r);
    p.branch = Trim(Field(r, 0, 7));
    p.account = Trim(Field(r, 7, 7));
    p.code = Trim(Field(r, 14, 10));
    p.side = detail::SideOfLetter(r[24]);
    p.quantity = detail::Digits(Field(r, 25, 6));
    p.price = detail::ImpliedPrice(Field(r, 31, 12), 6, 6);
    p.date = Trim(Field(r, 43, 8));
    p.id.number = Trim(Field(r, 51, 5));
    p.id.sequence = Trim(Field(r, 56, 6));
    p.product = r[62];
    out.push_back(p);
  }
  return out;
}

inline OrderRecord parse_order_record(std::string_view r) {
  using detail::Field;
  using detail::Trim;
  OrderRecord o;
  o.raw = std::string(r);
  o.id.sequence = Trim(Field(r, 0, 6));
  o.id.number = Trim(Field(r, 6, 5));
  o.date = Trim(Field(r, 11, 8));
  o.time = Trim(Field(r, 19, 6));
  o.product = r.size() > 25 ? r[25] : ' ';
  o.code = Trim(Field(r, 26, 10));
  o.code2 = Trim(Field(r, 36, 10));
  if (r.size() > 48) {
    o.side = detail::SideOfLetter(r[46]);
    o.side2 = detail::SideOfLetter(r[47]);
    o.combination = r[48];
  }
  o.price = detail::ImpliedPrice(Field(r, 49, 12), 6, 6);
  o.price_type = Trim(Field(r, 61, 3));
  o.quantity = detail::Digits(Field(r, 64, 4));
  o.filled = detail::Digits(Field(r, 68, 4));
  o.working = detail::Digits(Field(r, 72, 4));
  o.time_in_force = Trim(Field(r, 76, 3));
  if (r.size() > 80) {
    o.position = r[79];
    o.state = r[80];
  }
  o.fill_price = detail::ImpliedPrice(Field(r, 81, 12), 6, 6);
  o.state_text = to_utf8(Trim(Field(r, 93, 20)));
  return o;
}

// fo_order_qry, fo_order_qry2: a 43-byte head, then 193-byte records; the
// component's "期間內無相關紀錄" is no record.
inline std::vector<OrderRecord> parse_order_records(std::string_view result) {
  std::vector<OrderRecord> out;
  if (result.size() < Q6_ORDER_QUERY_HEAD_LENGTH) return out;
  for (std::string_view r : detail::Records(result.substr(Q6_ORDER_QUERY_HEAD_LENGTH), Q6_ORDER_QUERY_RECORD_LENGTH)) {
    out.push_back(parse_order_record(r));
  }
  return out;
}

// fo_returned_order_qry: a 3-digit count, then 193-byte records.
inline std::vector<OrderRecord> parse_returned_orders(std::string_view result) {
  std::vector<OrderRecord> out;
  if (result.size() < 3) return out;
  for (std::string_view r : detail::Records(result.substr(3), Q6_ORDER_QUERY_RECORD_LENGTH)) {
    out.push_back(parse_order_record(r));
  }
  return out;
}

// stock_balance_qry: the 58-byte request, a 4-digit count, 49-byte records.
inline std::vector<Holding> parse_holdings(std::string_view result) {
  using detail::Field;
  using detail::Trim;
  std::vector<Holding> out;
  constexpr size_t kHead = 58 + 4, kWidth = 49;
  if (result.size() < kHead) return out;
  for (std::string_view r : detail::Records(result.substr(kHead), kWidth)) {
    Holding h;
    h.raw = std::string(r);
    h.branch = Trim(Field(r, 0, 7));
    h.account = Trim(Field(r, 7, 7));
    h.code = Trim(Field(r, 14, 6));
    h.shares = detail::Digits<long long>(Field(r, 20, 10));
    h.average_price = detail::ImpliedPrice(Field(r, 30, 9), 5, 4);
    h.market_price = detail::ImpliedPrice(Field(r, 39, 9), 5, 4);
    out.push_back(h);
  }
  return out;
}

// stock_balance_sum: "cost,value,profit"; stock_balance_detail:
// "code,shares,cost,value,profit;" per stock.
inline std::vector<ProfitLoss> parse_profit_loss(std::string_view result, bool detail_lines) {
  std::vector<ProfitLoss> out;
  for (const std::string& line : detail::Split(result, ';')) {
    if (detail::Trim(line).empty()) continue;
    ProfitLoss p;
    for (const std::string& f : detail::Split(line, ',')) p.fields.push_back(to_utf8(detail::Trim(f)));
    size_t at = 0;
    if (detail_lines && p.fields.size() >= 5) {
      p.code = p.fields[0];
      p.shares = detail::Digits<long long>(p.fields[1]);
      at = 2;
    }
    if (p.fields.size() >= at + 3) {
      p.cost = Price::parse(p.fields[at]);
      p.value = Price::parse(p.fields[at + 1]);
      p.profit = Price::parse(p.fields[at + 2]);
    }
    out.push_back(p);
  }
  return out;
}

// fo_get_day_info: 14 characters, a 4-digit count, then per record 33
// values.
inline MoneyFigures parse_day_info(std::string_view result) {
  MoneyFigures m;
  m.text = detail::Trim(to_utf8(detail::Field(result, 0, 14)));
  const size_t head = 18, per_record = 33 * Q6_MONEY_FIELD_LENGTH;
  const int count = detail::Digits(detail::Field(result, 14, 4));
  for (int i = 0; i < count && head + (i + 1) * per_record <= result.size(); ++i) {
    m.records.push_back(MoneyRecord{"", detail::MoneyValues(result.substr(head + i * per_record, per_record), 33)});
  }
  return m;
}

// fo_get_hist_info: 7 values, a 4-digit count, then per record its text (of
// any length up to 23 characters) and 14 values. A record's text ends where
// 14 values of the "%020f" form follow.
inline MoneyFigures parse_history(std::string_view result) {
  MoneyFigures m;
  const size_t summary = 7 * Q6_MONEY_FIELD_LENGTH;
  m.summary = detail::MoneyValues(result, 7);
  const int count = detail::Digits(detail::Field(result, summary, 4));
  size_t at = summary + 4;
  for (int i = 0; i < count; ++i) {
    std::optional<size_t> text_length;
    for (size_t n = 0; n <= 23 && !text_length; ++n) {
      bool fits = at + n + 14 * Q6_MONEY_FIELD_LENGTH <= result.size();
      for (size_t k = 0; fits && k < 14; ++k) {
        fits = detail::IsMoneyField(result.substr(at + n + k * Q6_MONEY_FIELD_LENGTH, Q6_MONEY_FIELD_LENGTH));
      }
      if (fits) text_length = n;
    }
    if (!text_length) break;
    MoneyRecord r;
    r.text = to_utf8(result.substr(at, *text_length));
    r.values = detail::MoneyValues(result.substr(at + *text_length), 14);
    m.records.push_back(r);
    at += *text_length + 14 * Q6_MONEY_FIELD_LENGTH;
  }
  return m;
}

// get_response: a 5-digit count, then 245-character records, read into
// Report (its raw is the record).
inline std::vector<Report> parse_recall(std::string_view result) {
  using detail::Field;
  using detail::Trim;
  std::vector<Report> out;
  if (result.size() < Q6_RECALL_COUNT_LENGTH) return out;
  for (std::string_view r : detail::Records(result.substr(Q6_RECALL_COUNT_LENGTH), Q6_RECALL_RECORD_LENGTH)) {
    Report p;
    p.raw = std::string(r);
    p.reply_code = std::string(Field(r, 0, 2));
    p.record_type = std::string(Field(r, 2, 2));
    p.date = Trim(Field(r, 4, 8));
    p.price = detail::ImpliedPrice(Field(r, 14, 9), 5, 4);
    detail::SplitMarketBranch(Field(r, 26, 8), p);
    p.account = Trim(Field(r, 34, 7));
    p.id.number = Trim(Field(r, 41, 5));
    p.id.sequence = Trim(Field(r, 46, 6));
    p.code = Trim(Field(r, 52, 10));
    p.side = detail::SideOfReportCode(Field(r, 62, 3));
    p.order_type = Trim(Field(r, 65, 2));
    p.time_in_force = Trim(Field(r, 67, 3));
    p.leg = r[74];
    p.order_price = detail::ImpliedPrice(Field(r, 75, 9), 5, 4);
    p.quantity = detail::Digits(Field(r, 93, 6));
    p.working = detail::Digits(Field(r, 99, 6));
    p.fill_id = Trim(Field(r, 105, 20));
    p.status = Trim(Field(r, 125, 4));
    p.message = to_utf8(Trim(Field(r, 129, 60)));
    p.time = Trim(Field(r, 189, 6));
    out.push_back(p);
  }
  return out;
}

}  // namespace q6
