/*
 * Applies the trading rules to the shared book and price board. RunOrder, MatchAtPrice and
 * FillOnCommand each build a Desk for one call. The Desk works on copies of book orders, writes
 * each change back with Update, and returns a DeskOutcome: a description, an acknowledgement or an
 * error code, and the reports to push per user. A new order must pass the field checks, the price
 * checks and the quantity cap before Add, and then tries to fill at once; a change or cancel first
 * finds its order by account, sequence and number. Every fill goes through Fill, which keeps the
 * average price and logs the fill.
 */
#include "sim/market/order_desk.h"

#include <algorithm>

#include "q6sim/texts.h"
#include "sim/market/order_reply.h"
#include "sim/records/record_field.h"

namespace q6sim {
namespace {

const char* ProductName(Product p) {
  switch (p) {
    case Product::kStock: return "stock";
    case Product::kFuture: return "futures";
    case Product::kOption: return "options";
  }
  return "?";
}

const char* SideName(char side) { return side == 'B' ? "buy" : side == 'S' ? "sell" : "side?"; }

bool AtMarket(const OrderRequest& o) {
  // A stock order is at market when its market flag is set, or when a "P" order type comes with
  // price 0.
  if (o.product == Product::kStock) return o.market || (o.order_type[0] == 'P' && o.price == 0);
  // For futures and options, every price type other than LMT (MKT, MKP) is at market.
  return o.price_type != "LMT";
}

bool Crosses(const OrderRequest& o, int64_t price) {
  // Market orders cross any price. A buy crosses at or above its limit and a sell at or below it:
  // a buy limited at 100 crosses a price of 99.
  return AtMarket(o) || (o.side == 'B' ? o.price >= price : o.price <= price);
}

char MarketOf(Product p) { return p == Product::kStock ? 'S' : 'F'; }

bool OwnsAccount(const User& user, const OrderRequest& o) {
  for (const Account& a : user.accounts)
    if (a.market == MarketOf(o.product) && a.branch == o.branch && a.number == o.account) return true;
  return false;
}

// The refusal text of a new order's field checks, or null.
const char* NewOrderRefusal(const OrderRequest& o) {
  const bool rod = o.time_in_force == "ROD";
  // Checks run in order and the first failure decides the text: time in force, then quantity, then
  // the product's own rules.
  if (o.time_in_force != "ROD" && o.time_in_force != "IOC" && o.time_in_force != "FOK")
    return text::kSimOrderTimeInForce;
  if (o.quantity <= 0) return text::kSimOrderQuantity;
  if (o.product == Product::kStock) {
    static const char* const kTypes[] = {"P0", "P3", "P4", "00", "03", "04", "20"};
    bool known = false;
    for (const char* t : kTypes) known = known || o.order_type == t;
    if (!known) return text::kSimOrderType;
    // Odd lots may only rest (ROD).
    if (o.order_type == "20" && !rod) return text::kSimOrderOddLot;
    if (!AtMarket(o) && o.price <= 0) return text::kSimOrderPrice;
    return nullptr;
  }
  if (o.side != 'B' && o.side != 'S') return text::kSimOrderSide;
  if (o.price_type != "LMT" && o.price_type != "MKT" && o.price_type != "MKP") return text::kSimOrderPriceType;
  // Options refuse ROD for market price types and for two-leg orders; the next line also refuses
  // ROD for futures market orders.
  if ((o.price_type != "LMT" || !o.code2.empty()) && rod && o.product == Product::kOption)
    return text::kSimOrderMarketRod;
  if (o.price_type != "LMT" && rod) return text::kSimOrderMarketRod;
  // Only one-leg limit orders need a positive price; a two-leg price may be zero or negative.
  if (o.price_type == "LMT" && o.code2.empty() && o.price <= 0) return text::kSimOrderPrice;
  return nullptr;
}

class Desk {
 public:
  Desk(const Config& config, const PriceBoard& board, OrderBook& book, const q6::platform::LocalTime& now)
      : config_(config), board_(board), book_(book), now_(now) {}

  DeskOutcome Run(const User& user, const OrderRequest& request) {
    out_.description = DescribeOrder(request);
    // Account ownership is checked first, for new orders, changes and cancels alike.
    if (!OwnsAccount(user, request)) RefuseAs(request, OrderRefusalKind::kAccount, "account not the user's");
    else if (request.action == OrderAction::kNew) New(user, request);
    else ChangeOrCancel(request);
    return Take();
  }

  DeskOutcome Match(const std::string& product) {
    auto price = board_.PriceOf(product);
    out_.description = product + " at " + (price ? PriceText(*price) : "?");
    if (!price) return Take();
    // step_volume caps the quantity filled across all crossing orders for one price move, oldest
    // order first; 0 or less means no cap. With a cap of 5 and working orders of 3 and 4, they
    // fill 3 and 2, and the second keeps 2 working.
    const int volume = config_.market.step_volume;
    int left = volume;
    // Orders() returns a copy, and Fill writes each changed order back to the book.
    for (BookOrder& order : book_.Orders()) {
      if (order.state != OrderState::kWorking || PriceKey(order.order) != product || !Crosses(order.order, *price))
        continue;
      // The loop stops only on reaching another crossing order once the cap is spent.
      if (volume > 0 && left == 0) {
        out_.description += "; step volume used up";
        break;
      }
      const int quantity = volume > 0 ? std::min(left, order.working) : order.working;
      left -= quantity;
      // A resting limit order was there first: it trades at its own limit.
      Fill(order, quantity, AtMarket(order.order) ? *price : order.order.price);
    }
    return Take();
  }

  std::optional<DeskOutcome> FillNamed(const std::string& name, std::optional<int> quantity,
                                       std::optional<int64_t> price, std::string* error) {
    std::optional<BookOrder> found;
    // The name may be an order number or a sequence; if several orders match, the last one in the
    // book is taken.
    for (const BookOrder& o : book_.Orders())
      if (o.number == name || o.sequence == name) found = o;
    // The comma expression stores the error text and returns no outcome.
    if (!found) return *error = "no order " + name, std::nullopt;
    BookOrder order = *found;
    if (order.state != OrderState::kWorking) return *error = "order " + name + " is not working", std::nullopt;
    const int n = quantity.value_or(order.working);
    if (n <= 0 || n > order.working)
      return *error = "quantity must be 1 to " + std::to_string(order.working), std::nullopt;
    if (!price) {
      // Without a given price, a limit order fills at its limit and a market order at the board
      // price, if there is one.
      if (!AtMarket(order.order)) price = order.order.price;
      else price = board_.PriceOf(PriceKey(order.order));
      if (!price) return *error = "no market price for " + PriceKey(order.order) + ": give a price", std::nullopt;
    }
    out_.description = "fill on command";
    Fill(order, n, *price);
    return Take();
  }

 private:
  // Moves out the outcome; each Desk serves a single call.
  DeskOutcome Take() { return std::move(out_); }

  void RefuseAs(const OrderRequest& request, OrderRefusalKind kind, const std::string& why) {
    const OrderRefusal& refusal = config_.RefusalOf(kind);
    // A configured error code takes the place of an acknowledgement: the outcome carries only the
    // code and no refusal ack.
    if (refusal.error_code) {
      out_.error_code = refusal.error_code;
      out_.description += ": refused (" + why + ") with error code " + std::to_string(refusal.error_code);
      return;
    }
    Refuse(request, refusal.message.c_str(), why, refusal.status);
  }

  void Refuse(const OrderRequest& request, const char* message, const std::string& why, int status = 9999) {
    BookOrder shown;
    shown.order = request;
    // A refused order gets no new sequence or number, so the ack repeats the request's own.
    shown.sequence = request.order_sequence;
    shown.number = request.order_number;
    const bool stock = request.product == Product::kStock;
    // Status is two digits for stock and four for futures and options.
    Ack(kAckRefused, shown, request.function, ZeroPadded(status, stock ? 2 : 4), message);
    out_.description += ": refused (" + why + ")";
  }

  void Ack(const char* reply_code, const BookOrder& order, const std::string& function, const std::string& status,
           const char* message) {
    AckContent ack;
    ack.reply_code = reply_code;
    ack.order = order;
    ack.function = function;
    ack.status = status;
    ack.message = message;
    ack.now = now_;
    out_.acknowledgement = BuildAcknowledgement(ack);
  }

  void Accept(const char* reply_code, const BookOrder& order, const std::string& function, const char* message) {
    Ack(reply_code, order, function, order.order.product == Product::kStock ? "00" : "0000", message);
  }

  void Report(ReportKind kind, const BookOrder& order, int64_t price, int quantity, const std::string& fill_id,
              const char* message) {
    // A two-leg order gives one report per leg (legs 1 and 2); a one-leg order gives one report
    // with leg 0.
    const int legs = order.order.code2.empty() ? 0 : 2;
    for (int leg = legs ? 1 : 0; leg <= legs; ++leg) {
      ReportContent r;
      r.kind = kind;
      r.order = order;
      r.leg = leg;
      r.price = price;
      r.quantity = quantity;
      r.fill_id = fill_id;
      r.message = message;
      r.now = now_;
      out_.reports.push_back({order.user, BuildReport(r)});
    }
  }

  // The market's checks of a price: a product it knows, a limit within the
  // day's limits (one-leg limit orders only: spreads may be negative).
  bool PriceRefused(const OrderRequest& o) {
    const std::string key = PriceKey(o);
    // Unknown products are refused only when the configuration asks for it. Otherwise a ROD order
    // with no board price simply keeps working.
    if (config_.market.refuse_unknown_products && !board_.PriceOf(key)) {
      RefuseAs(o, OrderRefusalKind::kProduct, "no product " + key);
      return true;
    }
    auto limits = board_.LimitsOf(key);
    // Limits apply only when the board has them for this key.
    if (!AtMarket(o) && o.code2.empty() && limits && (o.price < limits->down || o.price > limits->up)) {
      RefuseAs(o, OrderRefusalKind::kLimits,
               "outside the day's limits " + PriceText(limits->down) + " to " + PriceText(limits->up));
      return true;
    }
    return false;
  }

  void New(const User& user, const OrderRequest& request) {
    if (const char* refusal = NewOrderRefusal(request)) {
      Refuse(request, refusal, "field check");
      return;
    }
    if (PriceRefused(request)) return;
    // A max_quantity of 0 or less means no cap.
    if (config_.market.max_quantity > 0 && request.quantity > config_.market.max_quantity) {
      RefuseAs(request, OrderRefusalKind::kQuantity,
               "quantity over the maximum " + std::to_string(config_.market.max_quantity));
      return;
    }
    BookOrder order = book_.Add(user.id, request, DateDigits(now_), TimeDigits(now_));
    // The accept ack is built before TryToFill, which adds any fill or expiry reports after it.
    Accept(kAckNew, order, request.function, text::kSimOrderAccepted);
    out_.description += ": accepted as sequence " + order.sequence + " number " + order.number;
    TryToFill(order);
  }

  void ChangeOrCancel(const OrderRequest& request) {
    auto found = book_.Find(request.branch, request.account, request.order_sequence, request.order_number);
    if (!found) {
      Refuse(request, text::kSimOrderUnknown, "no such order");
      return;
    }
    BookOrder order = *found;
    // A change or cancel must name the same product and code as the order it targets.
    if (order.order.product != request.product || order.order.code != request.code) {
      Refuse(request, text::kSimOrderOtherProduct, "the order is for " + order.order.code);
      return;
    }
    if (order.state != OrderState::kWorking) {
      Refuse(request, text::kSimOrderFinished, order.state == OrderState::kFilled ? "already filled" : "already cancelled");
      return;
    }
    if (request.action == OrderAction::kCancel) {
      // Whatever was still working is reported as the cancelled quantity.
      const int taken = order.working;
      order.working = 0;
      order.state = OrderState::kCancelled;
      book_.Update(order);
      Accept(kAckCancel, order, request.function, text::kSimCancelAccepted);
      Report(ReportKind::kCancel, order, order.order.price, taken, "", text::kSimCancelAccepted);
      out_.description += ": cancelled " + std::to_string(taken);
      return;
    }
    // A change keeps the order's quantity. Only the price comes from the request, and for stock
    // also the price type, market flag and time in force.
    order.order.price = request.price;
    order.order.price_field = request.price_field;
    if (request.product == Product::kStock) {
      order.order.price_type = request.price_type;
      order.order.market = request.market;
      order.order.time_in_force = request.time_in_force;
    }
    // A refused price change leaves the book untouched, since Update runs only after the check.
    if (PriceRefused(order.order)) return;
    book_.Update(order);
    Accept(kAckChange, order, request.function, text::kSimChangeAccepted);
    Report(ReportKind::kChange, order, order.order.price, 0, "", text::kSimChangeAccepted);
    out_.description += ": price changed to " + PriceText(order.order.price);
    TryToFill(order);
  }

  void Expire(BookOrder& order) {
    const int quantity = order.working;
    order.working = 0;
    order.state = OrderState::kCancelled;
    book_.Update(order);
    Report(ReportKind::kCancel, order, order.order.price, quantity, "", text::kSimOrderExpired);
    out_.description += "; " + std::to_string(quantity) + " not filled at once, cancelled (" +
                        order.order.time_in_force + ")";
  }

  // A new or changed order against the market as it stands: up to the step
  // volume at the market price at once.
  void TryToFill(BookOrder& order) {
    const OrderRequest& o = order.order;
    // IOC and FOK never rest: whatever is not filled at once is cancelled.
    const bool immediate = o.time_in_force == "IOC" || o.time_in_force == "FOK";
    auto price = board_.PriceOf(PriceKey(o));
    if (price && Crosses(o, *price)) {
      const int volume = config_.market.step_volume;
      // A fill at once is also capped by step_volume. With a cap of 5, a FOK order for 8 expires
      // unfilled, while an IOC order for 8 fills 5 and then has the other 3 cancelled.
      const int quantity = volume > 0 ? std::min(volume, order.working) : order.working;
      if (o.time_in_force == "FOK" && quantity < order.working) return Expire(order);
      Fill(order, quantity, *price);
    }
    // A fully filled order is done; a partly filled ROD order keeps working.
    if (order.state != OrderState::kWorking) return;
    if (immediate) return Expire(order);
    out_.description += !price ? "; working (no price for " + PriceKey(o) + ")"
                               : "; working " + std::to_string(order.working) + " (market at " + PriceText(*price) + ")";
  }

  void Fill(BookOrder& order, int quantity, int64_t price) {
    const int64_t before = order.filled;
    // Weighted average of all fills: 2 filled at 100 plus 3 at 110 gives (200 + 330) / 5 = 106.
    // Integer division truncates.
    order.fill_price = before + quantity ? (order.fill_price * before + price * quantity) / (before + quantity) : price;
    order.filled += quantity;
    order.working -= quantity;
    if (order.working == 0) order.state = OrderState::kFilled;
    book_.Update(order);
    // Fill ids are "F" and seven digits from the book's counter, such as "F0000001".
    const std::string fill_id = "F" + ZeroPadded(book_.NextFillNumber(), 7);
    book_.AddFill({order.sequence, order.number, order.user, PriceKey(order.order), order.order.side, quantity, price,
                   fill_id, TimeDigits(now_)});
    Report(ReportKind::kFill, order, price, quantity, fill_id,
           order.working ? text::kSimOrderPartlyFilled : text::kSimOrderFilled);
    out_.description += "; " + order.number + " filled " + std::to_string(quantity) + " at " + PriceText(price) +
                        (order.working ? ", working " + std::to_string(order.working) : "");
  }

  const Config& config_;
  const PriceBoard& board_;
  OrderBook& book_;
  const q6::platform::LocalTime now_;
  DeskOutcome out_;
};

}  // namespace

std::string PriceKey(const OrderRequest& o) {
  if (o.code2.empty()) return o.code;
  // A futures spread key joins the first code with the second code from its fourth character
  // onward; an options pair uses both codes whole.
  if (o.product == Product::kFuture) return o.code + "/" + o.code2.substr(3);
  return o.code + "/" + o.code2;
}

std::string DescribeOrder(const OrderRequest& o) {
  std::string text = ProductName(o.product);
  switch (o.action) {
    case OrderAction::kNew: {
      text += std::string(" ") + SideName(o.side) + " " + o.code;
      if (!o.code2.empty()) text += std::string(" / ") + SideName(o.side2) + " " + o.code2;
      text += " x" + std::to_string(o.quantity);
      if (AtMarket(o)) text += " at market";
      else text += " limit " + PriceText(o.price);
      text += " " + o.time_in_force;
      if (o.product == Product::kStock) text += " type " + o.order_type;
      break;
    }
    case OrderAction::kChange:
      text += " price change of " + o.code + " sequence " + o.order_sequence + " number " + o.order_number + " to " +
              PriceText(o.price);
      break;
    case OrderAction::kCancel:
      text += " cancel of " + o.code + " sequence " + o.order_sequence + " number " + o.order_number;
      break;
  }
  return text + ", account " + o.branch + "-" + o.account;
}

DeskOutcome RunOrder(const Config& config, const PriceBoard& board, OrderBook& book, const User& user,
                     const OrderRequest& request, const q6::platform::LocalTime& now) {
  // Each entry point builds a fresh Desk, so no outcome carries over between calls.
  return Desk(config, board, book, now).Run(user, request);
}

DeskOutcome MatchAtPrice(const Config& config, const PriceBoard& board, OrderBook& book, const std::string& product,
                         const q6::platform::LocalTime& now) {
  return Desk(config, board, book, now).Match(product);
}

std::optional<DeskOutcome> FillOnCommand(const Config& config, const PriceBoard& board, OrderBook& book,
                                         const std::string& order, std::optional<int> quantity,
                                         std::optional<int64_t> price, const q6::platform::LocalTime& now,
                                         std::string* error) {
  return Desk(config, board, book, now).FillNamed(order, quantity, price, error);
}

}  // namespace q6sim
