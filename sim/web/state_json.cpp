// The state the web view shows, gathered from the server's public
// operations and written as JSON (UTF-8: texts from code page 950 are
// converted, so the page shows them as the client would).
#include <map>
#include <nlohmann/json.hpp>

#include "sim/control/trace_format.h"
#include "sim/market/order_desk.h"
#include "sim/records/record_field.h"
#include "sim/sim_server.h"
#include "sim/web/web_view.h"

namespace q6sim {
namespace {

using Json = nlohmann::json;

// Any state other than working or filled is shown as "cancelled".
const char* StateName(OrderState state) {
  return state == OrderState::kWorking ? "working" : state == OrderState::kFilled ? "filled" : "cancelled";
}

// Branch and account joined by a hyphen. This is the key positions are grouped under, and the page
// groups orders by it too.
std::string AccountOf(const OrderRequest& o) { return o.branch + "-" + o.account; }

// One object per order, in the order given. The product uses PriceKey, so it can be matched
// against the price list. The average stays an empty string until something has filled.
Json Orders(const std::vector<BookOrder>& orders) {
  Json out = Json::array();
  for (const BookOrder& o : orders)
    out.push_back({{"sequence", o.sequence},
                   {"number", o.number},
                   {"user", o.user},
                   {"account", AccountOf(o.order)},
                   {"product", PriceKey(o.order)},
                   {"side", o.order.side == 'B' ? "buy" : "sell"},
                   {"quantity", o.order.quantity},
                   {"filled", o.filled},
                   {"working", o.working},
                   {"average", o.filled ? PriceText(o.fill_price) : ""},
                   {"state", StateName(o.state)},
                   {"words", DescribeOrder(o.order)}});
  return out;
}

// Net quantity and average cost per account and product from this run's
// fills: buys add, sells take off.
Json Positions(const std::vector<BookOrder>& orders, const std::map<std::string, int64_t>& prices) {
  // net is the signed filled quantity. cost sums price (millionths) times signed quantity in long
  // double, so large sums are not bound to the int64 range.
  struct Position {
    long long net = 0;
    long double cost = 0;
  };
  // Keyed by account, then product, so the map hands out the positions already sorted.
  std::map<std::pair<std::string, std::string>, Position> positions;
  for (const BookOrder& o : orders) {
    if (!o.filled) continue;
    Position& p = positions[{AccountOf(o.order), PriceKey(o.order)}];
    // Example: buy 3 at 600 and sell 1 at 610. That gives net 2 and cost 600e6*3 - 610e6 = 1190e6,
    // so the average is 1190e6/2 = 595e6, shown as 595.
    const int signed_quantity = o.order.side == 'B' ? o.filled : -o.filled;
    p.net += signed_quantity;
    p.cost += static_cast<long double>(o.fill_price) * signed_quantity;
  }
  Json out = Json::array();
  for (const auto& [key, p] : positions) {
    auto price = prices.find(key.second);
    // A position that nets to zero gets an empty average, with no division. A product without a
    // price gets an empty market figure.
    out.push_back({{"account", key.first},
                   {"product", key.second},
                   {"net", p.net},
                   {"average", p.net ? PriceText(static_cast<int64_t>(p.cost / p.net)) : ""},
                   {"market", price == prices.end() ? "" : PriceText(price->second)}});
  }
  return out;
}

}  // namespace

std::string StateJson(const Server& server) {
  Json state;
  Json sessions = Json::array();
  // A session shows reports as on when it registered for them either by id or by account.
  for (const Session& s : server.Sessions())
    sessions.push_back({{"connection", s.connection},
                        {"user", s.user},
                        {"logged_in", s.logged_in},
                        {"certified", s.certified},
                        {"reports", s.reports_by_id || s.reports_by_account}});
  state["sessions"] = sessions;
  // Orders and prices are read once and shared by the order and position tables, so those two
  // tables agree. Fills are fetched by a separate call.
  const std::vector<BookOrder> orders = server.Orders();
  const std::map<std::string, int64_t> prices = server.Prices();
  state["orders"] = Orders(orders);
  state["positions"] = Positions(orders, prices);
  Json fills = Json::array();
  for (const FillRecord& f : server.Fills())
    fills.push_back({{"fill", f.fill_id},
                     {"number", f.number},
                     {"user", f.user},
                     {"product", f.product},
                     {"side", f.side == 'B' ? "buy" : "sell"},
                     {"quantity", f.quantity},
                     {"price", PriceText(f.price)},
                     {"time", f.time}});
  state["fills"] = fills;
  Json price_list = Json::array();
  for (const auto& [product, price] : prices) price_list.push_back({{"product", product}, {"price", PriceText(price)}});
  state["prices"] = price_list;
  state["frames"] = server.RecentFrames();
  // Only the count of violations goes to the page, not their text.
  state["violations"] = server.Violations().size();
  // Frames may carry bytes that are not UTF-8 after all; never fail on them.
  return state.dump(-1, ' ', false, Json::error_handler_t::replace);
}

}  // namespace q6sim
