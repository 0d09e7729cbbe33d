// Futures/options money figures with real big-endian doubles: the day
// information (TR 41020) from the configured day figures, the history (TR
// 171030) from the configured summary and days.
#include <cstdio>
#include <string>

#include "q6sim/texts.h"
#include "sim/handlers/query_check.h"
#include "sim/market/market.h"
#include "sim/market/query_records.h"
#include "sim/records/record_field.h"
#include "sim/handlers/tr_handlers.h"

namespace q6sim {
namespace {

constexpr size_t kDayFigures = 28;
constexpr size_t kSummaryFigures = 7;
constexpr size_t kHistoryFigures = 14;
constexpr size_t kHistoryText = 23;

// Day-information body, 42 bytes.
namespace day {
constexpr size_t kSize = 42;
constexpr Field kUser{0, 10};
constexpr Field kConstant{10, 18};  // "O", 16 blanks, "F"
constexpr Field kBranch{28, 7};
constexpr Field kAccount{35, 7};
}  // namespace day

// History body, 77 bytes.
namespace history {
constexpr size_t kSize = 77;
constexpr Field kHead{0, 16};
constexpr Field kUser{16, 10};
constexpr Field kConstant{26, 18};  // "0", 16 blanks, "F"
constexpr Field kBranch{44, 7};
constexpr Field kAccount{51, 7};
constexpr Field kStart{58, 8};
constexpr Field kEnd{66, 8};
constexpr Field kCurrency{74, 3};
}  // namespace history

std::string Doubles(const std::vector<double>& values, size_t count) {
  std::string out;
  for (size_t i = 0; i < count; ++i) out += BigEndianDouble(i < values.size() ? values[i] : 0.0);
  return out;
}

// The profit or loss of the account's futures and options fills of this
// run at today's prices, in money.
double RunProfit(HandlerContext& context, const std::string& branch, const std::string& account) {
  double profit = 0;
  for (const BookOrder& o : context.book.Orders()) {
    if (o.order.product == Product::kStock || o.order.branch != branch || o.order.account != account || !o.filled)
      continue;
    auto price = context.market.PriceOf(PriceKey(o.order));
    if (!price) continue;
    const double points = static_cast<double>(*price - o.fill_price) / 1e6 * o.filled;
    profit += (o.order.side == 'B' ? points : -points) * context.config.point_value;
  }
  return profit;
}

}  // namespace

std::optional<Reply> HandleDayInfo(HandlerContext& context, const Request& request) {
  using namespace day;
  Reply refusal;
  const User* user = QueryUser(context, &refusal);
  if (!user) return refusal;
  std::string_view b = request.body;
  if (b.size() != kSize || kUser.In(b) != PaddedId(*user) || kConstant.In(b) != "O" + std::string(16, ' ') + "F")
    return MalformedQuery(context, "day-information query [" + std::string(b) + "]");
  const std::string branch(kBranch.In(b)), account(kAccount.In(b));
  if (auto refusal = AccountRefusal(context, *user, 'F', branch, account)) return refusal;
  // 14 bytes of text (the date and the currency), two unused, the record
  // count, four unused, one record of 28 doubles.
  char head[16];
  std::snprintf(head, sizeof head, "%04d%02d%02dNTD   ", context.now.year, context.now.month, context.now.day);
  std::vector<double> figures = context.config.day_figures;
  figures.resize(kDayFigures, 0.0);
  const double profit = RunProfit(context, branch, account);
  for (int n : context.config.profit_figures) figures[n - 1] += profit;
  std::string body = std::string(head, 14) + std::string(2, '\0') + BigEndian32(1) + std::string(4, '\0') +
                     Doubles(figures, kDayFigures);
  char note[64];
  std::snprintf(note, sizeof note, "%.2f", profit);
  context.note = "day information of " + branch + "-" + account + ": " +
                 std::to_string(context.config.day_figures.size()) + " configured figure(s), this run's profit " + note;
  Reply reply{body};
  return reply;
}

std::optional<Reply> HandleHistoryInfo(HandlerContext& context, const Request& request) {
  using namespace history;
  Reply refusal;
  const User* user = QueryUser(context, &refusal);
  if (!user) return refusal;
  std::string_view b = request.body;
  if (b.size() != kSize || kHead.In(b) != "0000000400000000" || kUser.In(b) != PaddedId(*user) ||
      kConstant.In(b) != "0" + std::string(16, ' ') + "F" || kCurrency.In(b) != "NTD")
    return MalformedQuery(context, "history query [" + std::string(b) + "]");
  const std::string branch(kBranch.In(b)), account(kAccount.In(b));
  if (auto refusal = AccountRefusal(context, *user, 'F', branch, account)) return refusal;
  if (!AllDigits(kStart.In(b)) || !AllDigits(kEnd.In(b)))
    return QueryError(context, text::kSimQueryDates, "dates " + std::string(b.substr(58, 16)));
  // A configured day whose text starts with a date is sent when the date
  // lies in the range; any other text always.
  std::string records;
  uint32_t count = 0;
  for (const Config::HistoryDay& d : context.config.history_days) {
    std::string_view date = std::string_view(d.text).substr(0, 8);
    if (AllDigits(date) && date.size() == 8 && (date < kStart.In(b) || date > kEnd.In(b))) continue;
    std::string text = d.text;
    text.resize(kHistoryText + 1, '\0');
    records += text + Doubles(d.figures, kHistoryFigures);
    ++count;
  }
  std::string body = std::string(16, '\0') + Doubles(context.config.history_summary, kSummaryFigures) +
                     BigEndian32(count) + std::string(4, '\0') + records;
  context.note = "history of " + branch + "-" + account + ": " + std::to_string(count) + " day(s)";
  return Reply{body};
}

}  // namespace q6sim
