#include "sim/market/order_desk.h"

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

// The product the configured prices name.
std::string PriceKey(const OrderRequest& o) {
  if (o.code2.empty()) return o.code;
  if (o.product == Product::kFuture) return o.code + "/" + o.code2.substr(3);
  return o.code + "/" + o.code2;
}

bool AtMarket(const OrderRequest& o) {
  if (o.product == Product::kStock) return o.market || (o.order_type[0] == 'P' && o.price == 0);
  return o.price_type != "LMT";
}

char MarketOf(Product p) { return p == Product::kStock ? 'S' : 'F'; }

bool OwnsAccount(const User& user, const OrderRequest& o) {
  for (const Account& a : user.accounts)
    if (a.market == MarketOf(o.product) && a.branch == o.branch && a.number == o.account) return true;
  return false;
}

// The refusal text of a new order's business checks, or null.
const char* NewOrderRefusal(const OrderRequest& o) {
  const bool rod = o.time_in_force == "ROD";
  if (o.time_in_force != "ROD" && o.time_in_force != "IOC" && o.time_in_force != "FOK")
    return text::kSimOrderTimeInForce;
  if (o.quantity <= 0) return text::kSimOrderQuantity;
  if (o.product == Product::kStock) {
    static const char* const kTypes[] = {"P0", "P3", "P4", "00", "03", "04", "20"};
    bool known = false;
    for (const char* t : kTypes) known = known || o.order_type == t;
    if (!known) return text::kSimOrderType;
    if (o.order_type == "20" && !rod) return text::kSimOrderOddLot;
    if (!AtMarket(o) && o.price <= 0) return text::kSimOrderPrice;
    return nullptr;
  }
  if (o.side != 'B' && o.side != 'S') return text::kSimOrderSide;
  if (o.price_type != "LMT" && o.price_type != "MKT" && o.price_type != "MKP") return text::kSimOrderPriceType;
  if ((o.price_type != "LMT" || !o.code2.empty()) && rod && o.product == Product::kOption)
    return text::kSimOrderMarketRod;
  if (o.price_type != "LMT" && rod) return text::kSimOrderMarketRod;
  if (o.price_type == "LMT" && o.code2.empty() && o.price <= 0) return text::kSimOrderPrice;
  return nullptr;
}

class Desk {
 public:
  Desk(const Config& config, OrderBook& book, const User& user, const q6::platform::LocalTime& now)
      : config_(config), book_(book), user_(user), now_(now) {}

  DeskOutcome Run(const OrderRequest& request) {
    out_.description = DescribeOrder(request);
    if (!OwnsAccount(user_, request)) Refuse(request, text::kSimOrderAccount, "account not the user's");
    else if (request.action == OrderAction::kNew) New(request);
    else ChangeOrCancel(request);
    return std::move(out_);
  }

 private:
  void Refuse(const OrderRequest& request, const char* message, const std::string& why) {
    BookOrder shown;
    shown.order = request;
    shown.sequence = request.order_sequence;
    shown.number = request.order_number;
    Ack(kAckRefused, shown, request.function, false, message);
    out_.description += ": refused (" + why + ")";
  }

  void Ack(const char* reply_code, const BookOrder& order, const std::string& function, bool accepted,
           const char* message) {
    AckContent ack;
    ack.reply_code = reply_code;
    ack.order = order;
    ack.function = function;
    const bool stock = order.order.product == Product::kStock;
    ack.status = accepted ? (stock ? "00" : "0000") : (stock ? "99" : "9999");
    ack.message = message;
    ack.now = now_;
    out_.acknowledgement = BuildAcknowledgement(ack);
  }

  void Report(ReportKind kind, const BookOrder& order, int64_t price, int quantity, const std::string& fill_id,
              const char* message) {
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
      out_.reports.push_back(BuildReport(r));
    }
  }

  void New(const OrderRequest& request) {
    if (const char* refusal = NewOrderRefusal(request)) {
      Refuse(request, refusal, "business check");
      return;
    }
    BookOrder order = book_.Add(user_.id, request, DateDigits(now_), TimeDigits(now_));
    Ack(kAckNew, order, request.function, true, text::kSimOrderAccepted);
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
    if (order.order.product != request.product || order.order.code != request.code) {
      Refuse(request, text::kSimOrderOtherProduct, "the order is for " + order.order.code);
      return;
    }
    if (order.state != OrderState::kWorking) {
      Refuse(request, text::kSimOrderFinished, order.state == OrderState::kFilled ? "already filled" : "already cancelled");
      return;
    }
    if (request.action == OrderAction::kCancel) {
      const int taken = order.working;
      order.working = 0;
      order.state = OrderState::kCancelled;
      book_.Update(order);
      Ack(kAckCancel, order, request.function, true, text::kSimCancelAccepted);
      Report(ReportKind::kCancel, order, order.order.price, taken, "", text::kSimCancelAccepted);
      out_.description += ": cancelled " + std::to_string(taken);
      return;
    }
    order.order.price = request.price;
    order.order.price_field = request.price_field;
    if (request.product == Product::kStock) {
      order.order.price_type = request.price_type;
      order.order.market = request.market;
      order.order.time_in_force = request.time_in_force;
    }
    book_.Update(order);
    Ack(kAckChange, order, request.function, true, text::kSimChangeAccepted);
    Report(ReportKind::kChange, order, order.order.price, 0, "", text::kSimChangeAccepted);
    out_.description += ": price changed to " + PriceText(order.order.price);
    TryToFill(order);
  }

  void TryToFill(BookOrder& order) {
    const OrderRequest& o = order.order;
    auto price = config_.prices.find(PriceKey(o));
    const bool crosses = price != config_.prices.end() &&
                         (AtMarket(o) || (o.side == 'B' ? o.price >= price->second : o.price <= price->second));
    if (crosses) {
      const int quantity = order.working;
      order.filled += quantity;
      order.fill_price = price->second;
      order.working = 0;
      order.state = OrderState::kFilled;
      book_.Update(order);
      const std::string fill_id = "F" + ZeroPadded(book_.NextFillNumber(), 7);
      Report(ReportKind::kFill, order, price->second, quantity, fill_id, text::kSimOrderFilled);
      out_.description += "; filled " + std::to_string(quantity) + " at " + PriceText(price->second);
    } else if (o.time_in_force == "IOC" || o.time_in_force == "FOK") {
      const int quantity = order.working;
      order.working = 0;
      order.state = OrderState::kCancelled;
      book_.Update(order);
      Report(ReportKind::kCancel, order, o.price, quantity, "", text::kSimOrderExpired);
      out_.description += "; not filled at once, cancelled (" + o.time_in_force + ")";
    } else {
      out_.description += price == config_.prices.end() ? "; working (no price configured for " + PriceKey(o) + ")"
                                                        : "; working (market at " + PriceText(price->second) + ")";
    }
  }

  const Config& config_;
  OrderBook& book_;
  const User& user_;
  const q6::platform::LocalTime now_;
  DeskOutcome out_;
};

}  // namespace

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

DeskOutcome RunOrder(const Config& config, OrderBook& book, const User& user, const OrderRequest& request,
                     const q6::platform::LocalTime& now) {
  return Desk(config, book, user, now).Run(request);
}

}  // namespace q6sim
