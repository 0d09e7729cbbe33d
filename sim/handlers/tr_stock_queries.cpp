// Stock holdings from the configured holdings and this run's fills: the
// balance query (TR 132011) and the profit-and-loss queries (TR 100151).
#include <cstdio>
#include <map>
#include <string>

#include "q6sim/texts.h"
#include "sim/market/market.h"
#include "sim/market/order_book.h"
#include "sim/handlers/query_check.h"
#include "sim/records/record_field.h"
#include "sim/handlers/tr_handlers.h"

namespace q6sim {
namespace {

// Balance query body, 58 bytes.
namespace balance {
constexpr size_t kSize = 58;
constexpr Field kUser{16, 10};
constexpr Field kGroupFlag{26, 1};
constexpr Field kGroup{27, 16};
constexpr Field kBranch{43, 8};
constexpr Field kAccount{51, 7};
// Spans kBranch and kAccount together (bytes 43 to 57). A group query must leave it blank, while a
// single-account query must leave kGroup blank instead.
constexpr Field kAccountPart{43, 15};
}  // namespace balance

// Profit-and-loss bodies: the sum (66 bytes) and the detail (78 bytes).
namespace pnl {
constexpr size_t kSumSize = 66;
constexpr size_t kDetailSize = 78;
constexpr Field kName{0, 30};
constexpr Field kUser{30, 10};
constexpr Field kMarket{40, 1};
constexpr Field kBranch{41, 7};
constexpr Field kAccount{48, 7};
constexpr Field kStock{55, 6};
constexpr Field kType{61, 1};
constexpr Field kSumTail{63, 3};
constexpr Field kDetailTail{62, 16};
}  // namespace pnl

struct Holding {
  int64_t quantity = 0;  // shares
  int64_t cost = 0;      // average price, millionths
};

// Whole lots are 1000 shares; odd lots ("20") are shares.
int64_t Shares(const OrderRequest& o, int quantity) { return o.order_type == "20" ? quantity : quantity * 1000LL; }

// Starts from the configured holdings of this branch and account, then replays each filled stock
// order of the book in book order. Because filled and fill_price are the order's totals so far,
// each order counts once. Keyed by code, the result comes out in code order.
std::map<std::string, Holding> HoldingsOf(const Config& config, const OrderBook& book, const std::string& branch,
                                          const std::string& account) {
  std::map<std::string, Holding> out;
  for (const Config::Holding& h : config.holdings)
    if (h.branch == branch && h.account == account) out[h.code] = {h.quantity, h.cost};
  for (const BookOrder& o : book.Orders()) {
    if (o.order.product != Product::kStock || o.order.branch != branch || o.order.account != account || !o.filled)
      continue;
    Holding& h = out[o.order.code];
    const int64_t shares = Shares(o.order, o.filled);
    if (o.order.side == 'B') {
      const int64_t total = h.quantity + shares;
      // Buys re-average the cost by shares. 2000 shares at 50000000 plus a one-lot buy (1000
      // shares) filled at 56000000 gives (50000000*2000 + 56000000*1000) / 3000 = 52000000. A zero
      // total leaves the cost at 0 instead of dividing by zero.
      h.cost = total ? (h.cost * h.quantity + o.fill_price * shares) / total : 0;
      h.quantity = total;
    } else {
      // Sells lower the quantity and keep the average cost.
      h.quantity -= shares;
    }
  }
  return out;
}

int64_t MarketPrice(const Market& market, const std::string& code, const Holding& h) {
  // With no board price, the holding is valued at its own average cost, so its profit or loss
  // shows as zero.
  return market.PriceOf(code).value_or(h.cost);
}

// Millionths as a decimal with two places.
std::string Money(long double millionths) {
  char text[64];
  // Rounds to two places: 1234567890 millionths gives "1234.57".
  std::snprintf(text, sizeof text, "%.2Lf", millionths / 1e6L);
  return text;
}

// Dropping two digits leaves four decimals: 52500000 millionths becomes "000525000", five integer
// digits and four decimals.
std::string NinePrice(int64_t millionths) { return ZeroPadded(millionths / 100, 9); }

}  // namespace

std::optional<Reply> HandleStockBalanceQuery(HandlerContext& context, const Request& request) {
  using namespace balance;
  Reply refusal;
  const User* user = QueryUser(context, &refusal);
  if (!user) return refusal;
  std::string_view b = request.body;
  if (b.size() != kSize) return MalformedQuery(context, "stock balance query of " + std::to_string(b.size()) + " bytes");
  // Flag "1" asks for every stock account of the user, and "0" for the one account named in the
  // body; any other flag is refused below.
  const bool group = kGroupFlag.In(b) == "1";
  if (kUser.In(b) != PaddedId(*user) || (!group && kGroupFlag.In(b) != "0") ||
      (group ? !AllOf(kAccountPart.In(b), ' ') : !AllOf(kGroup.In(b), ' ')))
    return MalformedQuery(context, "stock balance query [" + std::string(b) + "]");
  std::vector<std::pair<std::string, std::string>> accounts;
  for (const Account& a : user->accounts) {
    // Only accounts of market 'S' count, so futures accounts never appear here.
    if (a.market != 'S') continue;
    if (group || (a.branch == TrimRight(kBranch.In(b)) && a.number == TrimRight(kAccount.In(b))))
      accounts.emplace_back(a.branch, a.number);
  }
  if (accounts.empty()) return QueryError(context, text::kSimQueryAccount, "account " + std::string(kAccountPart.In(b)));
  // Records of 49 bytes: branch (7), account (7), stock code (6), shares
  // (10), average price and market price (9 each: five integer digits and
  // four decimals), a blank.
  std::string records;
  int count = 0;
  for (const auto& [branch, account] : accounts) {
    for (const auto& [code, h] : HoldingsOf(context.config, context.book, branch, account)) {
      std::string r(49, ' ');
      Put(&r, Field{0, 7}, branch);
      Put(&r, Field{7, 7}, account);
      Put(&r, Field{14, 6}, code);
      Put(&r, Field{20, 10}, ZeroPadded(h.quantity, 10));
      Put(&r, Field{30, 9}, NinePrice(h.cost));
      Put(&r, Field{39, 9}, NinePrice(MarketPrice(context.market, code, h)));
      records += r;
      ++count;
    }
  }
  context.note = "stock balance: " + std::to_string(count) + " holding(s)";
  // The reply echoes the 58-byte request with its first four bytes set to "0000", then a
  // four-digit holding count and the 49-byte records.
  std::string head(b.substr(0, kSize));
  head.replace(0, 4, "0000");
  return Reply{head + ZeroPadded(count, 4) + records};
}

std::optional<Reply> HandleStockProfitQuery(HandlerContext& context, const Request& request) {
  using namespace pnl;
  // These two queries need no certificate, but a logged-in session.
  Reply refusal;
  const User* user = QueryUser(context, &refusal);
  if (!user) return refusal;
  std::string_view b = request.body;
  // The body size picks the variant, and the 30-byte name field must then carry that variant's
  // name padded with blanks.
  const bool sum = b.size() == kSumSize, detail = b.size() == kDetailSize;
  std::string name = sum ? "UnRealPrtlosSum" : "UnRealPrtlosDetail";
  name.resize(30, ' ');
  if ((!sum && !detail) || kName.In(b) != name || kUser.In(b) != PaddedId(*user) || kMarket.In(b) != "S" ||
      (sum && (!AllOf(kStock.In(b), ' ') || kSumTail.In(b) != "ALL")) ||
      (detail && kDetailTail.In(b) != "0000000000000000"))
    return MalformedQuery(context, "profit-and-loss query [" + std::string(b) + "]");
  const std::string branch(TrimRight(kBranch.In(b))), account(TrimRight(kAccount.In(b)));
  if (auto refusal = AccountRefusal(context, *user, 'S', branch, account)) return refusal;
  const std::string stock(TrimRight(kStock.In(b)));
  std::string reply = "el,0000,OK," + branch + "," + account + "," + std::string(kType.In(b)) + ",";
  long double cost_total = 0, value_total = 0;
  for (const auto& [code, h] : HoldingsOf(context.config, context.book, branch, account)) {
    // A detail query with a stock code reports only that stock. A sum query requires a blank code,
    // so it always totals every holding.
    if (detail && !stock.empty() && code != stock) continue;
    // Price in millionths times shares, so Money's division by a million gives currency: 3000
    // shares at 52000000 is 156000000000, shown as "156000.00".
    const long double cost = static_cast<long double>(h.cost) * h.quantity;
    const long double value = static_cast<long double>(MarketPrice(context.market, code, h)) * h.quantity;
    cost_total += cost;
    value_total += value;
    if (detail)
      reply += code + "," + std::to_string(h.quantity) + "," + Money(cost) + "," + Money(value) + "," +
               Money(value - cost) + ";";
  }
  // Detail entries each end in ';'. The sum appends the cost, value and profit totals as three
  // comma-separated fields.
  if (sum) reply += Money(cost_total) + "," + Money(value_total) + "," + Money(value_total - cost_total);
  context.note = std::string(sum ? "profit-and-loss sum" : "profit-and-loss detail") + " of " + branch + "-" + account;
  return Reply{reply};
}

}  // namespace q6sim
