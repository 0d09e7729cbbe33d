// Orders, acknowledgements and reports of the C++ layer: typed requests with
// enums instead of the letter codes, the acknowledgement and report records
// split into typed fields, and the tracking of each placed order from its
// acknowledgement and reports. Pure: no calls into the component here.
#pragma once

#include <cstdint>
#include <deque>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "q6.h"
#include "q6/price.hpp"
#include "q6/text.hpp"

namespace q6 {

enum class Market { stock, futures, options };

// Stock takes all three; futures and options buy or sell.
enum class Side { buy, sell, sell_first };

enum class TimeInForce { rod, ioc, fok };

enum class StockOrderType {
  cash,                         // "00" whole lots
  margin_purchase,              // "03"
  short_sale,                   // "04"
  odd_lot,                      // "20" (ROD only)
  fixed_price_cash,             // "P0" at the fixed (closing) price
  fixed_price_margin_purchase,  // "P3"
  fixed_price_short_sale        // "P4"
};

enum class StockPriceType { limit, market, limit_up, limit_down };

enum class FuturesPriceType { limit, market, market_protected };  // LMT, MKT, MKP

enum class OptionsPriceType { limit, market };  // LMT, MKT

// The position effect of a futures or options order as the broker's order
// server codes it; the component passes the character through unchecked.
struct PositionEffect {
  char code = '0';
};

// A working order's identity: the order sequence and number of its
// acknowledgement (blanks trimmed).
struct OrderId {
  std::string sequence, number;
  bool empty() const { return sequence.empty() && number.empty(); }
  friend bool operator==(const OrderId& a, const OrderId& b) {
    return a.sequence == b.sequence && a.number == b.number;
  }
  friend bool operator!=(const OrderId& a, const OrderId& b) { return !(a == b); }
};

// New orders. Branches and accounts as show_list2 gives them.
struct StockOrder {
  Side side = Side::buy;
  std::string branch, account, code;
  int quantity = 0;  // lots (shares for odd lots)
  Price price;       // limit orders; ignored for the other price types
  StockOrderType type = StockOrderType::cash;
  StockPriceType price_type = StockPriceType::limit;
  TimeInForce time_in_force = TimeInForce::rod;
};

struct FuturesOrder {
  Side side = Side::buy;
  std::string branch, account;
  std::string code;         // 5 characters, e.g. "TXFA7"
  int quantity = 0;         // contracts
  Price price;              // limit orders; a spread's price may be 0 or below
  FuturesPriceType price_type = FuturesPriceType::limit;
  TimeInForce time_in_force = TimeInForce::rod;
  PositionEffect position;
  std::string spread_with;  // a calendar spread's second leg, e.g. "TXFB7"; empty: one contract
};

struct OptionsLeg {
  Side side = Side::buy;
  std::string series;  // 10 characters, e.g. "TXO17600L7"
};

struct OptionsOrder {
  Side side = Side::buy;
  std::string branch, account;
  std::string series;  // 10 characters: product, strike, month letter, year digit
  int quantity = 0;
  Price price;
  OptionsPriceType price_type = OptionsPriceType::limit;
  TimeInForce time_in_force = TimeInForce::rod;
  PositionEffect position;
  std::optional<OptionsLeg> second_leg;  // a combination (never ROD)
};

// Changes and cancels of working orders (Session also makes them from a
// tracked order). pre_order: '0' for orders entered during the session.
struct StockChange {
  Side side = Side::buy;
  std::string branch, account, code;
  StockOrderType type = StockOrderType::cash;
  OrderId id;
  Price new_price;
  StockPriceType price_type = StockPriceType::limit;
  TimeInForce time_in_force = TimeInForce::rod;
  char pre_order = '0';
};

struct StockCancel {
  Side side = Side::buy;
  std::string branch, account, code;
  StockOrderType type = StockOrderType::cash;
  OrderId id;
  char pre_order = '0';
};

struct FuturesChange {  // options too: Market::options and the series as code
  Market market = Market::futures;
  std::string branch, account, code;
  OrderId id;
  Price new_price;
  char pre_order = '0';
};

struct FuturesCancel {  // options too
  Market market = Market::futures;
  std::string branch, account, code;
  OrderId id;
  PositionEffect position;
  char pre_order = '0';
};

// An order acknowledgement (the answer of an order call in wait mode, or a
// record of type 01 in no-wait mode), every field of its layout.
struct Acknowledgement {
  Market market = Market::stock;
  std::string reply_code;  // 01 order, 02 change, 03 cancel accepted; 04 refused
  bool accepted = false;
  std::string branch, account, code;
  Side side = Side::buy;
  std::optional<Price> price;  // as the order carries it (0 for market orders)
  int quantity = 0;
  OrderId id;
  std::string time;          // HHMMSS
  std::string time_in_force; // ROD, IOC, FOK
  std::string price_type;    // stock: ' ', 0, 2, 3; futures/options: LMT, MKT, MKP
  std::string function;      // the request's function code
  std::string status;        // stock 2, futures/options 4 characters
  std::string message;       // UTF-8
  bool sell_first = false;   // stock
  std::string raw;           // the acknowledgement as it came (code page 950)
};

// A report record from the response store: every output of parse_response.
struct Report {
  std::string reply_code;   // 90, 91 stock; 92, 93 futures; 97, 98 options; 01-04 an acknowledgement
  std::string record_type;  // Q6_REPORT_TYPE_*: 01 acknowledgement, 02 fill, 03 change, 04 cancel
  std::string date;         // YYYYMMDD
  char market = ' ';        // 'S' or 'F' (futures and options)
  std::string branch, account;
  OrderId id;
  std::string code;         // the product of this leg
  std::optional<Side> side;
  std::string order_type;   // stock order type, or the position effect
  std::optional<Price> price;        // the fill's, or the order's
  std::optional<Price> order_price;
  std::string time_in_force;
  int quantity = 0;         // of this event
  int working = 0;          // still working after it
  std::string fill_id;
  std::string status;
  std::string message;      // UTF-8
  char leg = ' ';           // ' ' one leg, '1' or '2'
  std::string time;         // HHMMSS
  std::string function;
  std::string extra[7];     // outputs 17, 18, 21, 23, 24, 25, 26 (raw, UTF-8)
  std::string raw;          // the record (code page 950)

  bool is_fill() const { return record_type == Q6_REPORT_TYPE_FILL; }
  bool is_change() const { return record_type == Q6_REPORT_TYPE_CHANGE; }
  bool is_cancel() const { return record_type == Q6_REPORT_TYPE_CANCEL; }
  bool is_acknowledgement() const { return record_type == Q6_REPORT_TYPE_ACK; }
};

enum class OrderState {
  pending,        // sent in no-wait mode; its acknowledgement has not been seen
  working,
  partly_filled,
  filled,
  cancelled,      // by a cancel, or the rest of an IOC/FOK order (may be partly filled)
  rejected
};

inline const char* state_name(OrderState s) {
  switch (s) {
    case OrderState::pending: return "pending";
    case OrderState::working: return "working";
    case OrderState::partly_filled: return "partly filled";
    case OrderState::filled: return "filled";
    case OrderState::cancelled: return "cancelled";
    case OrderState::rejected: return "rejected";
  }
  return "?";
}

// A placed order as its acknowledgement and reports left it.
struct TrackedOrder {
  Market market = Market::stock;
  OrderId id;
  OrderState state = OrderState::pending;
  // What was asked for.
  Side side = Side::buy;
  std::string branch, account, code;
  std::string code2;            // the second leg of a spread or combination
  int quantity = 0;
  Price price;
  StockOrderType stock_type = StockOrderType::cash;
  StockPriceType stock_price_type = StockPriceType::limit;
  TimeInForce time_in_force = TimeInForce::rod;
  PositionEffect position;
  // What happened.
  int filled = 0;               // of the first (or only) leg
  Price average_price;          // of the fills of the first (or only) leg
  int leg2_filled = 0;
  Price leg2_average_price;
  std::string message;          // the last acknowledgement's or report's, UTF-8
  Acknowledgement acknowledgement;

  bool done() const {
    return state == OrderState::filled || state == OrderState::cancelled || state == OrderState::rejected;
  }
};

namespace detail {

inline std::string_view Field(std::string_view s, size_t offset, size_t width) {
  if (offset >= s.size()) return std::string_view();
  return s.substr(offset, width);
}

inline std::string Trim(std::string_view s) {
  while (!s.empty() && (s.back() == ' ' || s.back() == '\0')) s.remove_suffix(1);
  while (!s.empty() && s.front() == ' ') s.remove_prefix(1);
  return std::string(s);
}

// The leading digits (after leading blanks) as a number; 0 when none.
template <typename T = int>
T Digits(std::string_view s) {
  T value = 0;
  for (char c : s) {
    if (c == ' ' && value == 0) continue;
    if (c < '0' || c > '9') break;
    value = value * 10 + (c - '0');
  }
  return value;
}

// A price written as `integer` digits and `decimals` digits, no point; a
// leading '-' takes an integer position.
inline std::optional<Price> ImpliedPrice(std::string_view s, size_t integer, size_t decimals) {
  if (s.size() != integer + decimals) return std::nullopt;
  std::string text(s.substr(0, integer));
  text += '.';
  text += s.substr(integer);
  return Price::parse(text);
}

inline const char* SideCode(Side s) { return s == Side::buy ? "B" : s == Side::sell ? "S" : "F"; }
inline const char* TifCode(TimeInForce t) { return t == TimeInForce::rod ? "ROD" : t == TimeInForce::ioc ? "IOC" : "FOK"; }
inline const char* StockTypeCode(StockOrderType t) {
  switch (t) {
    case StockOrderType::cash: return "00";
    case StockOrderType::margin_purchase: return "03";
    case StockOrderType::short_sale: return "04";
    case StockOrderType::odd_lot: return "20";
    case StockOrderType::fixed_price_cash: return "P0";
    case StockOrderType::fixed_price_margin_purchase: return "P3";
    case StockOrderType::fixed_price_short_sale: return "P4";
  }
  return "00";
}
inline const char* StockPriceTypeCode(StockPriceType t) {
  switch (t) {
    case StockPriceType::limit: return " ";
    case StockPriceType::market: return "0";
    case StockPriceType::limit_up: return "2";
    case StockPriceType::limit_down: return "3";
  }
  return " ";
}
inline const char* FuturesPriceTypeCode(FuturesPriceType t) {
  return t == FuturesPriceType::limit ? "LMT" : t == FuturesPriceType::market ? "MKT" : "MKP";
}

inline std::optional<TimeInForce> TifOfCode(std::string_view code) {
  for (TimeInForce t : {TimeInForce::rod, TimeInForce::ioc, TimeInForce::fok}) {
    if (code == TifCode(t)) return t;
  }
  return std::nullopt;
}

inline std::optional<StockOrderType> StockTypeOfCode(std::string_view code) {
  for (StockOrderType t : {StockOrderType::cash, StockOrderType::margin_purchase, StockOrderType::short_sale,
                           StockOrderType::odd_lot, StockOrderType::fixed_price_cash,
                           StockOrderType::fixed_price_margin_purchase, StockOrderType::fixed_price_short_sale}) {
    if (code == StockTypeCode(t)) return t;
  }
  return std::nullopt;
}

// A stock branch as the component sends it: "S9A95" loses its 'S'.
inline std::string Branch4(std::string branch) {
  if (branch.size() == 5 && branch[0] == 'S') branch.erase(0, 1);
  return branch;
}

inline std::optional<Side> SideOfLetter(char c) {
  if (c == 'B') return Side::buy;
  if (c == 'S') return Side::sell;
  return std::nullopt;
}

// A report's side field: "01" sell, "02" buy (blanks around ignored).
inline std::optional<Side> SideOfReportCode(std::string_view field) {
  const std::string code = Trim(field);
  if (code == "01") return Side::sell;
  if (code == "02") return Side::buy;
  return std::nullopt;
}

// A report's market letter and branch, written together ("S9A95").
inline void SplitMarketBranch(std::string_view field, Report& r) {
  const std::string text = Trim(field);
  if (text.empty()) return;
  r.market = text[0];
  r.branch = text.substr(1);
}

}  // namespace detail

// Splits an acknowledgement (149, 184 or 189 bytes; see Q6_ACK_* in q6.h);
// nullopt for any other text.
inline std::optional<Acknowledgement> parse_acknowledgement(std::string_view raw) {
  using detail::Field;
  using detail::Trim;
  if (q6_acknowledgement_code(raw.data(), raw.size()) == 0) return std::nullopt;
  Acknowledgement a;
  a.raw = std::string(raw);
  a.reply_code = std::string(Field(raw, Q6_ACK_REPLY_CODE_OFFSET, 2));
  a.accepted = a.reply_code != Q6_ACK_CODE_REFUSED;
  a.branch = Trim(Field(raw, Q6_ACK_BRANCH_OFFSET, 7));
  a.account = Trim(Field(raw, Q6_ACK_ACCOUNT_OFFSET, 7));
  if (raw.size() == Q6_ACK_STOCK_LENGTH) {
    a.market = Market::stock;
    a.code = Trim(Field(raw, Q6_ACK_STOCK_CODE_OFFSET, 6));
    a.price = detail::ImpliedPrice(Field(raw, Q6_ACK_STOCK_PRICE_OFFSET, 9), 5, 4);
    a.quantity = detail::Digits(Field(raw, Q6_ACK_STOCK_QUANTITY_OFFSET, 6));
    a.id.sequence = Trim(Field(raw, Q6_ACK_STOCK_SEQUENCE_OFFSET, 6));
    a.id.number = Trim(Field(raw, Q6_ACK_STOCK_NUMBER_OFFSET, 5));
    a.time = Trim(Field(raw, Q6_ACK_STOCK_TIME_OFFSET, 6));
    a.time_in_force = Trim(Field(raw, Q6_ACK_STOCK_TIF_OFFSET, 3));
    char side = raw[Q6_ACK_STOCK_SIDE_OFFSET];
    a.side = side == 'B' ? Side::buy : Side::sell;
    a.price_type = std::string(Field(raw, Q6_ACK_STOCK_PRICE_TYPE_OFFSET, 1));
    a.function = Trim(Field(raw, Q6_ACK_STOCK_FUNCTION_OFFSET, 1));
    a.status = Trim(Field(raw, Q6_ACK_STOCK_STATUS_OFFSET, 2));
    a.message = to_utf8(Trim(Field(raw, Q6_ACK_STOCK_MESSAGE_OFFSET, 60)));
    a.sell_first = raw[Q6_ACK_STOCK_SELL_FIRST_OFFSET] == 'Y';
    if (a.sell_first) a.side = Side::sell_first;
    return a;
  }
  const bool options = raw.size() == Q6_ACK_OPTIONS_LENGTH;
  const size_t s = options ? Q6_ACK_OPTIONS_SHIFT : 0;
  a.market = options ? Market::options : Market::futures;
  a.code = Trim(Field(raw, Q6_ACK_FUTURES_CODE_OFFSET, 10));
  a.side = raw[Q6_ACK_FUTURES_SIDE_OFFSET] == 'B' ? Side::buy : Side::sell;
  std::string_view price = Field(raw, Q6_ACK_FUTURES_PRICE_OFFSET, 12);
  a.price = detail::ImpliedPrice(price, 6, 6);  // a '-' takes the first integer position
  a.price_type = Trim(Field(raw, Q6_ACK_FUTURES_PRICE_TYPE_OFFSET + s, 3));
  a.quantity = detail::Digits(Field(raw, Q6_ACK_FUTURES_QUANTITY_OFFSET + s, 4));
  a.id.number = Trim(Field(raw, Q6_ACK_FUTURES_NUMBER_OFFSET + s, 6));
  a.id.sequence = Trim(Field(raw, Q6_ACK_FUTURES_SEQUENCE_OFFSET + s, 6));
  a.time_in_force = Trim(Field(raw, Q6_ACK_FUTURES_TIF_OFFSET + s, 3));
  a.time = Trim(Field(raw, Q6_ACK_FUTURES_TIME_OFFSET + s, 6));
  a.function = Trim(Field(raw, Q6_ACK_FUTURES_FUNCTION_OFFSET + s, 1));
  a.status = Trim(Field(raw, Q6_ACK_FUTURES_STATUS_OFFSET + s, 4));
  a.message = to_utf8(Trim(Field(raw, Q6_ACK_FUTURES_MESSAGE_OFFSET + s, 60)));
  return a;
}

// A report from a record of the response store and parse_response's 26
// outputs (code-page-950 texts, in order).
inline Report make_report(std::string_view record, const std::string (&out)[Q6_REPORT_OUTPUTS]) {
  using detail::Trim;
  auto at = [&out](int output) -> const std::string& { return out[output - 1]; };
  Report r;
  r.raw = std::string(record);
  r.reply_code = std::string(detail::Field(record, Q6_REPORT_CODE_OFFSET, 2));
  r.record_type = std::string(detail::Field(record, Q6_REPORT_TYPE_OFFSET, 2));
  r.date = Trim(at(Q6_REPORT_DATE));
  detail::SplitMarketBranch(at(Q6_REPORT_BRANCH), r);
  r.account = Trim(at(Q6_REPORT_ACCOUNT));
  r.id.number = Trim(at(Q6_REPORT_ORDER_NUMBER));
  r.id.sequence = Trim(at(Q6_REPORT_SEQUENCE));
  r.code = Trim(at(Q6_REPORT_CODE));
  r.side = detail::SideOfReportCode(at(Q6_REPORT_SIDE));
  r.order_type = Trim(at(Q6_REPORT_ORDER_TYPE));
  r.price = Price::parse(at(Q6_REPORT_PRICE));
  r.order_price = Price::parse(at(Q6_REPORT_ORDER_PRICE));
  r.time_in_force = Trim(at(Q6_REPORT_TIME_IN_FORCE));
  r.quantity = detail::Digits(at(Q6_REPORT_QUANTITY));
  r.working = detail::Digits(at(Q6_REPORT_WORKING));
  r.fill_id = Trim(at(Q6_REPORT_FILL_ID));
  r.status = Trim(at(Q6_REPORT_STATUS));
  r.message = to_utf8(Trim(at(Q6_REPORT_MESSAGE)));
  r.leg = at(Q6_REPORT_LEG).empty() ? ' ' : at(Q6_REPORT_LEG)[0];
  r.time = Trim(at(Q6_REPORT_TIME));
  r.function = Trim(at(Q6_REPORT_FUNCTION));
  const int extras[] = {Q6_REPORT_FIELD17, Q6_REPORT_FIELD18, Q6_REPORT_FIELD21, Q6_REPORT_FIELD23,
                        Q6_REPORT_FIELD24, Q6_REPORT_FIELD25, Q6_REPORT_FIELD26};
  for (int i = 0; i < 7; ++i) r.extra[i] = to_utf8(at(extras[i]));
  return r;
}

// The orders of a session, kept up to date from their acknowledgements and
// reports. Not thread-safe on its own: Session guards it.
class OrderTracker {
 public:
  // An acknowledged (or pending) order; reports that came before it are
  // applied now. Returns it as it then stands.
  TrackedOrder add(TrackedOrder order) {
    entries_.push_back(Entry{std::move(order)});
    Entry& e = entries_.back();
    TakeEarly(e);
    return e.order;
  }

  // Applies a report to its order; returns the order as it now stands, or
  // nullopt when the report names no order known yet (it is kept, a
  // bounded number of them, for an acknowledgement still to come). The
  // acknowledgement record of a new order (no-wait mode) completes the
  // oldest pending order of the same branch, account, product and side; an
  // order placed elsewhere is tracked from its record alone.
  std::optional<TrackedOrder> apply(const Report& r) {
    if (!r.id.empty()) {
      for (Entry& e : entries_) {
        if (e.order.id == r.id) {
          Apply(e, r);
          return e.order;
        }
      }
    }
    if (r.is_acknowledgement()) {
      // A refused new order has no number yet; a refusal with one is of a
      // change or cancel of an order not tracked here.
      const bool accepted = r.reply_code == Q6_ACK_CODE_ACCEPTED_ORDER && !r.id.empty();
      const bool refused = r.reply_code == Q6_ACK_CODE_REFUSED && r.id.empty();
      if (!accepted && !refused) return std::nullopt;
      for (Entry& e : entries_) {
        if (AwaitsAcknowledgement(e.order, r)) {
          e.order.id = r.id;
          Apply(e, r);
          TakeEarly(e);
          return e.order;
        }
      }
      TrackedOrder o = FromAcknowledgement(r);
      if (refused) o.state = OrderState::rejected;
      return add(std::move(o));
    }
    if (r.id.empty()) return std::nullopt;
    early_.push_back(r);
    if (early_.size() > kEarlyLimit) early_.pop_front();
    return std::nullopt;
  }

  std::optional<TrackedOrder> find(const OrderId& id) const {
    for (const Entry& e : entries_) {
      if (e.order.id == id) return e.order;
    }
    return std::nullopt;
  }

  std::vector<TrackedOrder> all() const {
    std::vector<TrackedOrder> out;
    for (const Entry& e : entries_) out.push_back(e.order);
    return out;
  }

 private:
  static constexpr size_t kEarlyLimit = 1000;

  struct Entry {
    TrackedOrder order;
    int64_t cost = 0, cost2 = 0;  // price units x quantity of the fills, per leg
  };

  static Price Average(int64_t cost, int quantity) {
    if (quantity <= 0) return Price();
    const int64_t half = quantity / 2;
    return Price::from_units(cost >= 0 ? (cost + half) / quantity : (cost - half) / quantity);
  }

  // Reports that came before the order's acknowledgement, applied now.
  void TakeEarly(Entry& e) {
    if (e.order.id.empty()) return;
    for (auto it = early_.begin(); it != early_.end();) {
      if (it->id == e.order.id) {
        Apply(e, *it);
        it = early_.erase(it);
      } else {
        ++it;
      }
    }
  }

  // A pending order (sent, no acknowledgement yet) that the acknowledgement
  // record `r` may be of.
  static bool AwaitsAcknowledgement(const TrackedOrder& o, const Report& r) {
    if (o.state != OrderState::pending || !o.id.empty()) return false;
    const bool stock = o.market == Market::stock;
    if (r.market != (stock ? 'S' : 'F') || o.account != r.account) return false;
    if (stock ? detail::Branch4(o.branch) != detail::Branch4(r.branch) : o.branch != r.branch) return false;
    // A futures spread is acknowledged under the code it was sent as.
    const bool spread = o.market == Market::futures && o.code2.size() > 3;
    if (r.code != o.code && !(spread && r.code == o.code + "/" + o.code2.substr(3))) return false;
    const Side side = o.side == Side::sell_first ? Side::sell : o.side;
    return !r.side || *r.side == side;
  }

  // An order known from its acknowledgement record alone: what the record
  // carries, defaults for the rest (a stock order's sell-first flag is not
  // among its fields).
  static TrackedOrder FromAcknowledgement(const Report& r) {
    TrackedOrder o;
    o.market = r.market == 'S' ? Market::stock : r.code.size() == 10 ? Market::options : Market::futures;
    o.id = r.id;
    o.state = OrderState::working;
    o.side = r.side.value_or(Side::buy);
    o.branch = r.branch;
    o.account = r.account;
    o.code = r.code;
    o.quantity = r.quantity;
    if (r.order_price) o.price = *r.order_price;
    if (std::optional<TimeInForce> tif = detail::TifOfCode(r.time_in_force)) o.time_in_force = *tif;
    if (o.market == Market::stock) {
      if (std::optional<StockOrderType> type = detail::StockTypeOfCode(r.order_type)) o.stock_type = *type;
    } else if (r.order_type.size() == 1) {
      o.position.code = r.order_type[0];
    }
    o.message = r.message;
    return o;
  }

  static void Apply(Entry& e, const Report& r) {
    TrackedOrder& o = e.order;
    if (!r.message.empty()) o.message = r.message;
    if (r.is_fill() && r.quantity > 0) {
      const int64_t price = r.price ? r.price->units() : 0;
      if (r.leg == '2') {
        o.leg2_filled += r.quantity;
        e.cost2 += price * r.quantity;
        o.leg2_average_price = Average(e.cost2, o.leg2_filled);
        return;
      }
      o.filled += r.quantity;
      e.cost += price * r.quantity;
      o.average_price = Average(e.cost, o.filled);
      const bool complete = o.quantity > 0 ? o.filled >= o.quantity : r.working == 0;
      o.state = complete ? OrderState::filled : OrderState::partly_filled;
    } else if (r.is_change()) {
      if (r.order_price) o.price = *r.order_price;
    } else if (r.is_cancel()) {
      if (r.leg != '2' && r.working == 0) o.state = OrderState::cancelled;
    } else if (r.is_acknowledgement() && o.state == OrderState::pending) {
      o.state = r.reply_code == Q6_ACK_CODE_REFUSED ? OrderState::rejected : OrderState::working;
    }
  }

  std::vector<Entry> entries_;
  std::deque<Report> early_;
};

}  // namespace q6
