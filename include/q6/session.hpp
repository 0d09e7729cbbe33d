// The C++ layer's session: logs in, registers the certificate, places,
// changes and cancels orders and tracks them, delivers reports, runs
// queries, and logs out when it ends. It calls only the component's exports
// (q6.h), so it works with any build of the component; texts go in and come
// out as UTF-8, code page 950 is handled inside, and every result string is
// freed inside.
//
// The component holds one session per process: make one Session at a time.
// A Session may be used from several threads; its listener thread (listen)
// calls the report callback. Each call that talks to the server waits for
// its own answer (at most 30 s).
//
// Errors: the calls named try_... return an Outcome (never throw); the
// others return the value or throw q6::Error, which carries the kind of the
// outcome (done never), the component's text and its translation.
#pragma once

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <cstring>
#include <ctime>
#include <deque>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "q6.h"
#include "q6/error.hpp"
#include "q6/error_kinds.h"
#include "q6/orders.hpp"
#include "q6/price.hpp"
#include "q6/queries.hpp"
#include "q6/text.hpp"

#ifdef _WIN32
#include <oleauto.h>
#else
#include <semaphore.h>
#include <time.h>
#endif

namespace q6 {

struct SessionOptions {
  // Ask for pushed reports (do_register(1)) once the certificate is
  // confirmed; without them orders are tracked from their acknowledgements
  // only.
  bool register_reports = true;
  // Orders wait for their acknowledgement (echo wait mode). In no-wait mode
  // an order returns as pending and its acknowledgement comes as a report.
  bool wait_for_acknowledgements = true;
};

// Today's local date as YYYYMMDD, for the queries' date ranges.
inline std::string today() {
  std::time_t now = std::time(nullptr);
  std::tm local{};
#ifdef _WIN32
  localtime_s(&local, &now);
#else
  localtime_r(&now, &local);
#endif
  char text[16];
  std::strftime(text, sizeof text, "%Y%m%d", &local);
  return text;
}

namespace detail {

inline std::string Take(q6_result r) {
  if (r == nullptr) return std::string();
#ifdef _WIN32
  std::string bytes(reinterpret_cast<const char*>(r), SysStringByteLen(r));
  SysFreeString(r);
#else
  std::string bytes(reinterpret_cast<const char*>(r), q6_result_length(r));
  q6_free_result(r);
#endif
  return bytes;
}

inline void CloseEvent(void* event) {
  if (event == nullptr) return;
#ifdef _WIN32
  CloseHandle(static_cast<HANDLE>(event));
#else
  q6_close_event(event);
#endif
}

// Waits at most `ms` for the report event; true when it was signalled.
inline bool WaitEvent(void* event, long ms) {
  if (event == nullptr) {
    std::this_thread::sleep_for(std::chrono::milliseconds(ms));
    return false;
  }
#ifdef _WIN32
  return WaitForSingleObject(static_cast<HANDLE>(event), static_cast<DWORD>(ms)) == WAIT_OBJECT_0;
#else
  timespec deadline{};
  clock_gettime(CLOCK_REALTIME, &deadline);
  deadline.tv_sec += ms / 1000;
  deadline.tv_nsec += (ms % 1000) * 1000000L;
  if (deadline.tv_nsec >= 1000000000L) {
    deadline.tv_sec += 1;
    deadline.tv_nsec -= 1000000000L;
  }
  while (sem_timedwait(static_cast<sem_t*>(event), &deadline) != 0) {
    if (errno != EINTR) return false;
  }
  return true;
#endif
}

// ASCII letters upper-cased, double-byte characters stepped over whole.
inline std::string UpperCp950(std::string s) {
  for (size_t i = 0; i < s.size(); ++i) {
    unsigned char c = static_cast<unsigned char>(s[i]);
    if (c >= 0x81 && c <= 0xFE) {
      ++i;
    } else if (c >= 'a' && c <= 'z') {
      s[i] = static_cast<char>(c - 'a' + 'A');
    }
  }
  return s;
}

inline void Wipe(std::string& s) {
  volatile char* p = s.empty() ? nullptr : &s[0];
  for (size_t i = 0; i < s.size(); ++i) p[i] = 0;
  s.clear();
}

inline const q6_text_entry* TableEntry(const char* name) {
  for (size_t i = 0; i < Q6_TEXT_TABLE_SIZE; ++i) {
    if (std::strcmp(q6_text_table[i].name, name) == 0) return &q6_text_table[i];
  }
  return nullptr;
}

inline bool Is(const q6_text_entry* entry, const char* name) {
  return entry != nullptr && std::strcmp(entry->name, name) == 0;
}

}  // namespace detail

class Session {
 public:
  Session() = default;
#if defined(__cpp_exceptions)
  // Logs in; throws q6::Error when that fails.
  Session(std::string_view user_id, std::string_view password, SessionOptions options = {}) {
    open(user_id, password, options).value();
  }
#endif
  // Logs out (when logged in) and stops the listener.
  ~Session() { close(); }
  Session(const Session&) = delete;
  Session& operator=(const Session&) = delete;

  // ---- Session ------------------------------------------------------------

  // Logs in (init_q6) and reads the session's accounts.
  Outcome<void> open(std::string_view user_id, std::string_view password, SessionOptions options = {}) {
    options_ = options;
    std::string id = to_cp950(user_id);
    std::string secret = to_cp950(password);
    // init_q6 overwrites the start of the password buffer: give it a copy
    // of at least 8 bytes, and wipe both afterwards.
    std::string buffer = secret;
    buffer.resize(std::max<size_t>(secret.size(), 8) + 1, '\0');
    std::string raw = detail::Take(init_q6(id.c_str(), &buffer[0]));
    detail::Wipe(buffer);
    detail::Wipe(secret);
    const Kind kind = kind_of("init_q6", raw);
    if (kind != Kind::done) return Error::from_result(kind, "init_q6", raw);
    const q6_text_entry* notice = detail::TableEntry("kInitSucceededWithNotice");
    const size_t prefix = notice != nullptr ? std::strlen(notice->text) : 0;
    expiry_notice_ = notice != nullptr && raw.compare(0, prefix, notice->text) == 0 ? to_utf8(raw.substr(prefix)) : "";
    user_id_ = detail::UpperCp950(id);
    accounts_ = parse_accounts(detail::Take(show_list2()));
    open_ = true;
    SetEchoWait(options.wait_for_acknowledgements);
    event_ = get_response_evt();
    return Outcome<void>();
  }

  // Stops the listener and logs out; nothing when not logged in.
  void close() {
    stop_listening();
    if (open_) log_out();
    open_ = false;
    detail::CloseEvent(event_);
    event_ = nullptr;
  }

  bool is_open() const { return open_; }
  // The user id as the component holds it (upper-cased), code page 950.
  const std::string& user_id() const { return user_id_; }
  // The component-expiry notice of the login (UTF-8), empty when none.
  const std::string& expiry_notice() const { return expiry_notice_; }
  const std::vector<Account>& accounts() const { return accounts_; }
  // The first account of a market ('S' stock, 'F' futures and options).
  std::optional<Account> account(char market) const {
    for (const Account& a : accounts_) {
      if (a.market == market) return a;
    }
    return std::nullopt;
  }
  // Logged in and the certificate confirmed: orders can go. False while the
  // component reconnects, and for good once a reconnection failed (then
  // close and open again). Sends nothing.
  bool ready() const { return open_ && do_register(2) == 0; }

  // ---- Certificate ----------------------------------------------------------

  // Registers the certificate file Moravel.pfx in `folder` (add_acc_ca) for
  // `user` (default: the login user) and, for the login user, checks that
  // the server confirmed it; then asks for pushed reports (options).
  Outcome<void> try_register_certificate(std::string_view folder, std::string_view password,
                                         std::string_view user = {}) {
    const std::string id = user.empty() ? user_id_ : detail::UpperCp950(to_cp950(user));
    const std::string path = to_cp950(folder);
    std::string secret = to_cp950(password);
    const Account first = accounts_.empty() ? Account{} : accounts_.front();
    std::string raw = detail::Take(add_acc_ca(first.branch.c_str(), first.account.c_str(), id.c_str(), path.c_str(),
                                              secret.c_str()));
    detail::Wipe(secret);
    const Kind kind = kind_of("add_acc_ca", raw);
    if (kind != Kind::done) return Error::from_result(kind, "add_acc_ca", raw);
    if (SameUser(id, user_id_)) {
      if (do_register(2) != 0) {
        return Error(Kind::server_refused, "add_acc_ca", raw, "the server did not confirm the certificate",
                     "The certificate signs, but the order server did not accept its registration",
                     "Check that the certificate is the login user's and valid; the operation log has the server's answer.");
      }
      if (options_.register_reports) do_register(1);
    }
    return Outcome<void>();
  }

  // Whether the account's user has a usable certificate (verify_ca_pass).
  Outcome<void> try_check_certificate(const Account& account) {
    std::string raw = detail::Take(verify_ca_pass(account.branch.c_str(), account.account.c_str()));
    const Kind kind = kind_of("verify_ca_pass", raw);
    if (kind != Kind::done) return Error::from_result(kind, "verify_ca_pass", raw);
    return Outcome<void>();
  }

  // ---- Orders ---------------------------------------------------------------

  Outcome<TrackedOrder> try_place(const StockOrder& o) {
    TrackedOrder t = Tracked(Market::stock, o.side, o.branch, o.account, o.code, o.quantity, o.price, o.time_in_force);
    t.stock_type = o.type;
    t.stock_price_type = o.price_type;
    const std::string qty = std::to_string(o.quantity), price = o.price.text();
    std::string raw = detail::Take(stock_order2(detail::SideCode(o.side), o.branch.c_str(), o.account.c_str(),
                                                o.code.c_str(), detail::StockTypeCode(o.type), price.c_str(),
                                                qty.c_str(), detail::StockPriceTypeCode(o.price_type),
                                                detail::TifCode(o.time_in_force)));
    return FinishOrder("stock_order2", raw, std::move(t));
  }

  Outcome<TrackedOrder> try_place(const FuturesOrder& o) {
    std::string code = o.code;
    if (o.side == Side::sell_first) return LayerRefusal("future_order", "sell_first is a stock order's side");
    if (!o.spread_with.empty()) {
      if (o.code.size() != 5 || o.spread_with.size() != 5 || o.code.compare(0, 3, o.spread_with, 0, 3) != 0) {
        return LayerRefusal("future_order", "a spread's legs are two 5-character codes of one product");
      }
      code += "/" + o.spread_with.substr(3);
    }
    TrackedOrder t = Tracked(Market::futures, o.side, o.branch, o.account, o.code, o.quantity, o.price, o.time_in_force);
    t.code2 = o.spread_with;
    t.position = o.position;
    const std::string qty = std::to_string(o.quantity), price = o.price.text(), position(1, o.position.code);
    std::string raw = detail::Take(future_order(detail::SideCode(o.side), o.branch.c_str(), o.account.c_str(),
                                                code.c_str(), price.c_str(), qty.c_str(),
                                                detail::FuturesPriceTypeCode(o.price_type),
                                                detail::TifCode(o.time_in_force), position.c_str()));
    return FinishOrder("future_order", raw, std::move(t));
  }

  Outcome<TrackedOrder> try_place(const OptionsOrder& o) {
    if (o.side == Side::sell_first || (o.second_leg && o.second_leg->side == Side::sell_first)) {
      return LayerRefusal("option_order", "sell_first is a stock order's side");
    }
    TrackedOrder t = Tracked(Market::options, o.side, o.branch, o.account, o.series, o.quantity, o.price, o.time_in_force);
    t.position = o.position;
    if (o.second_leg) t.code2 = o.second_leg->series;
    const std::string qty = std::to_string(o.quantity), price = o.price.text(), position(1, o.position.code);
    const char* side2 = o.second_leg ? detail::SideCode(o.second_leg->side) : "";
    std::string raw = detail::Take(option_order(
        detail::SideCode(o.side), o.branch.c_str(), o.account.c_str(), o.series.c_str(), price.c_str(), qty.c_str(),
        o.price_type == OptionsPriceType::limit ? "LMT" : "MKT", detail::TifCode(o.time_in_force), position.c_str(),
        o.second_leg ? "C" : "S", side2, o.second_leg ? o.second_leg->series.c_str() : ""));
    return FinishOrder("option_order", raw, std::move(t));
  }

  Outcome<Acknowledgement> try_change(const StockChange& c) {
    const std::string price = c.new_price.text(), pre(1, c.pre_order);
    std::string raw = detail::Take(stock_change(detail::SideCode(c.side), c.branch.c_str(), c.account.c_str(),
                                                c.code.c_str(), detail::StockTypeCode(c.type), c.id.sequence.c_str(),
                                                c.id.number.c_str(), pre.c_str(), detail::TifCode(c.time_in_force),
                                                price.c_str(), detail::StockPriceTypeCode(c.price_type)));
    return FinishChange("stock_change", raw);
  }

  Outcome<Acknowledgement> try_cancel(const StockCancel& c) {
    const std::string pre(1, c.pre_order);
    std::string raw = detail::Take(stock_cancel(detail::SideCode(c.side), c.branch.c_str(), c.account.c_str(),
                                                c.code.c_str(), detail::StockTypeCode(c.type), c.id.sequence.c_str(),
                                                c.id.number.c_str(), pre.c_str()));
    return FinishChange("stock_cancel", raw);
  }

  Outcome<Acknowledgement> try_change(const FuturesChange& c) {
    const std::string price = c.new_price.text(), pre(1, c.pre_order);
    const bool options = c.market == Market::options;
    auto call = options ? option_change : future_change;
    std::string raw = detail::Take(call(c.id.sequence.c_str(), c.id.number.c_str(), c.branch.c_str(),
                                        c.account.c_str(), c.code.c_str(), price.c_str(), pre.c_str()));
    return FinishChange(options ? "option_change" : "future_change", raw);
  }

  Outcome<Acknowledgement> try_cancel(const FuturesCancel& c) {
    const std::string pre(1, c.pre_order), position(1, c.position.code);
    const bool options = c.market == Market::options;
    auto call = options ? option_cancel : future_cancel;
    std::string raw = detail::Take(call(c.branch.c_str(), c.account.c_str(), c.code.c_str(), c.id.sequence.c_str(),
                                        c.id.number.c_str(), position.c_str(), pre.c_str()));
    return FinishChange(options ? "option_cancel" : "future_cancel", raw);
  }

  // A new price for a tracked order.
  Outcome<Acknowledgement> try_change_price(const TrackedOrder& o, Price new_price) {
    if (o.id.empty()) return LayerRefusal("change_price", "the order has no acknowledgement yet");
    if (o.market == Market::stock) {
      StockChange c{o.side, o.branch, o.account, o.code, o.stock_type, o.id, new_price, o.stock_price_type,
                    o.time_in_force, '0'};
      return try_change(c);
    }
    return try_change(FuturesChange{o.market, o.branch, o.account, o.code, o.id, new_price, '0'});
  }

  // Cancels a tracked order.
  Outcome<Acknowledgement> try_cancel(const TrackedOrder& o) {
    if (o.id.empty()) return LayerRefusal("cancel", "the order has no acknowledgement yet");
    if (o.market == Market::stock) return try_cancel(StockCancel{o.side, o.branch, o.account, o.code, o.stock_type, o.id, '0'});
    return try_cancel(FuturesCancel{o.market, o.branch, o.account, o.code, o.id, o.position, '0'});
  }

  // The tracked order as its reports have left it so far.
  std::optional<TrackedOrder> order(const OrderId& id) const {
    std::lock_guard<std::mutex> lock(mutex_);
    return tracker_.find(id);
  }
  std::vector<TrackedOrder> orders() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return tracker_.all();
  }

  // Takes reports (or lets the listener take them) until the order is
  // filled, cancelled or rejected, or the time is up; returns it as it then
  // stands. A pending order (no-wait mode: no acknowledgement yet, so no
  // id to follow) comes back at once: watch orders() instead.
  TrackedOrder wait_until_done(const TrackedOrder& o, std::chrono::milliseconds timeout) {
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    if (o.id.empty()) return o;
    TrackedOrder now = o;
    for (;;) {
      const uint64_t seen = Drains();
      if (std::optional<TrackedOrder> t = order(o.id)) now = *t;
      if (now.done() || std::chrono::steady_clock::now() >= deadline) return now;
      WaitForReports(deadline, seen);
    }
  }

  // ---- Reports --------------------------------------------------------------

  // The next report, waiting at most `timeout`; nullopt when none came.
  // While a listener with a callback runs, reports go to the callback
  // instead. At most kQueueLimit reports wait here: past that the oldest
  // are dropped (the tracked orders have taken them all the same).
  std::optional<Report> wait_report(std::chrono::milliseconds timeout) {
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    for (;;) {
      const uint64_t seen = Drains();
      if (std::optional<Report> r = Pop()) return r;
      if (std::chrono::steady_clock::now() >= deadline) return std::nullopt;
      WaitForReports(deadline, seen);
    }
  }

  // Takes the stored reports now (orders are updated); returns how many.
  size_t poll_reports() { return Drain(); }

  // Starts a thread that waits on the component's report event and takes
  // each report as it is stored: it updates the tracked orders and calls
  // on_report (or, without one, queues the report for wait_report). With
  // on_connection, it also tells when ready() changes (looked at every two
  // seconds). The callbacks run on the listener thread and must not call
  // stop_listening or close.
  void listen(std::function<void(const Report&)> on_report = {},
              std::function<void(bool ready)> on_connection = {}) {
    stop_listening();
    {
      std::lock_guard<std::mutex> lock(mutex_);
      on_report_ = std::move(on_report);
    }
    stop_ = false;
    listening_ = true;
    listener_ = std::thread([this, on_connection] { Listen(on_connection); });
  }

  void stop_listening() {
    if (!listener_.joinable()) return;
    stop_ = true;
    listener_.join();
    listening_ = false;
    std::lock_guard<std::mutex> lock(mutex_);
    on_report_ = nullptr;
  }

  // ---- Queries --------------------------------------------------------------

  // Unsettled futures and options positions of an account.
  Outcome<std::vector<Position>> try_positions(const Account& a) {
    auto raw = Query("fo_unsettled_qry", fo_unsettled_qry("0000", "0010", "0000", "0000", "0", "", a.branch.c_str(),
                                                          a.account.c_str(), "0", "0", "30"));
    if (!raw) return raw.error();
    return parse_positions(raw.value());
  }

  // Futures and options orders of an account between two dates (YYYYMMDD),
  // all pages; code empty for every product.
  Outcome<std::vector<OrderRecord>> try_order_history(const Account& a, std::string_view from, std::string_view to,
                                                      std::string_view code = {}) {
    const std::string f(from), t(to), c(code);
    auto raw = Query("fo_order_qry2", fo_order_qry2(a.branch.c_str(), a.account.c_str(), c.c_str(), "0", "0", "0",
                                                    "0", f.c_str(), t.c_str(), " ", " "));
    if (!raw) return raw.error();
    return parse_order_records(raw.value());
  }

  Outcome<std::vector<OrderRecord>> try_returned_orders(const Account& a) {
    auto raw = Query("fo_returned_order_qry", fo_returned_order_qry(a.branch.c_str(), a.account.c_str()));
    if (!raw) return raw.error();
    return parse_returned_orders(raw.value());
  }

  // Stock holdings of an account.
  Outcome<std::vector<Holding>> try_holdings(const Account& a) {
    auto raw = Query("stock_balance_qry", stock_balance_qry("0000", "0010", "0000", "0000", "0", "", a.branch.c_str(),
                                                            a.account.c_str(), "30"));
    if (!raw) return raw.error();
    return parse_holdings(raw.value());
  }

  // Unrealised profit and loss of a stock account: summed (one record), or
  // per stock with `per_stock` (of one stock when `stock` is given).
  Outcome<std::vector<ProfitLoss>> try_profit_loss(const Account& a, bool per_stock = false,
                                                   std::string_view stock = {}) {
    const std::string s(stock);
    auto raw = per_stock ? Query("stock_balance_detail", stock_balance_detail(a.branch.c_str(), a.account.c_str(), s.c_str(), "0"))
                         : Query("stock_balance_sum", stock_balance_sum(a.branch.c_str(), a.account.c_str(), "0", "0"));
    if (!raw) return raw.error();
    return parse_profit_loss(raw.value(), per_stock);
  }

  // Money figures of a futures and options account: today, or between two
  // dates (YYYYMMDD) within the last two months.
  Outcome<MoneyFigures> try_day_info(const Account& a) {
    auto raw = Query("fo_get_day_info", fo_get_day_info(a.branch.c_str(), a.account.c_str()));
    if (!raw) return raw.error();
    return parse_day_info(raw.value());
  }
  Outcome<MoneyFigures> try_history(const Account& a, std::string_view from, std::string_view to) {
    const std::string f(from), t(to);
    auto raw = Query("fo_get_hist_info", fo_get_hist_info(a.branch.c_str(), a.account.c_str(), f.c_str(), t.c_str()));
    if (!raw) return raw.error();
    return parse_history(raw.value());
  }

  // The day's reports, recalled from the server (get_response).
  Outcome<std::vector<Report>> try_recall() {
    auto raw = Query("get_response", get_response());
    if (!raw) return raw.error();
    return parse_recall(raw.value());
  }

#if defined(__cpp_exceptions)
  // The same calls, throwing q6::Error.
  void register_certificate(std::string_view folder, std::string_view password, std::string_view user = {}) {
    try_register_certificate(folder, password, user).value();
  }
  void check_certificate(const Account& a) { try_check_certificate(a).value(); }
  TrackedOrder place(const StockOrder& o) { return try_place(o).value(); }
  TrackedOrder place(const FuturesOrder& o) { return try_place(o).value(); }
  TrackedOrder place(const OptionsOrder& o) { return try_place(o).value(); }
  Acknowledgement change(const StockChange& c) { return try_change(c).value(); }
  Acknowledgement change(const FuturesChange& c) { return try_change(c).value(); }
  Acknowledgement cancel(const StockCancel& c) { return try_cancel(c).value(); }
  Acknowledgement cancel(const FuturesCancel& c) { return try_cancel(c).value(); }
  Acknowledgement change_price(const TrackedOrder& o, Price p) { return try_change_price(o, p).value(); }
  Acknowledgement cancel(const TrackedOrder& o) { return try_cancel(o).value(); }
  std::vector<Position> positions(const Account& a) { return try_positions(a).value(); }
  std::vector<OrderRecord> order_history(const Account& a, std::string_view from, std::string_view to,
                                         std::string_view code = {}) {
    return try_order_history(a, from, to, code).value();
  }
  std::vector<OrderRecord> returned_orders(const Account& a) { return try_returned_orders(a).value(); }
  std::vector<Holding> holdings(const Account& a) { return try_holdings(a).value(); }
  std::vector<ProfitLoss> profit_loss(const Account& a, bool per_stock = false, std::string_view stock = {}) {
    return try_profit_loss(a, per_stock, stock).value();
  }
  MoneyFigures day_info(const Account& a) { return try_day_info(a).value(); }
  MoneyFigures history(const Account& a, std::string_view from, std::string_view to) {
    return try_history(a, from, to).value();
  }
  std::vector<Report> recall() { return try_recall().value(); }
#endif

 private:
  static bool SameUser(const std::string& a, const std::string& b) {
    auto trimmed = [](std::string s) {
      while (!s.empty() && s.back() == ' ') s.pop_back();
      return s.substr(0, 10);
    };
    return trimmed(a) == trimmed(b);
  }

  static Error LayerRefusal(const char* call, const char* why) {
    return Error(Kind::refused, call, "", why, "Refused by the C++ layer; nothing was sent");
  }

  // change_echo switches the mode and says which it is now.
  void SetEchoWait(bool wait) {
    const q6_text_entry* wanted = detail::TableEntry(wait ? "kEchoWait" : "kEchoNoWait");
    for (int i = 0; i < 2 && wanted != nullptr; ++i) {
      if (detail::Take(change_echo()) == wanted->text) return;
    }
  }

  bool HasAccount(const std::string& branch, const std::string& account) const {
    for (const Account& a : accounts_) {
      if (a.account == account && (a.branch == branch || (a.stock() && a.branch == detail::Branch4(branch)))) return true;
    }
    return false;
  }

  static TrackedOrder Tracked(Market market, Side side, const std::string& branch, const std::string& account,
                              const std::string& code, int quantity, Price price, TimeInForce tif) {
    TrackedOrder t;
    t.market = market;
    t.side = side;
    t.branch = market == Market::stock ? detail::Branch4(branch) : branch;
    t.account = account;
    t.code = code;
    t.quantity = quantity;
    t.price = price;
    t.time_in_force = tif;
    return t;
  }

  Outcome<TrackedOrder> FinishOrder(const char* call, const std::string& raw, TrackedOrder t) {
    const Kind kind = kind_of(call, raw);
    std::optional<Acknowledgement> ack = parse_acknowledgement(raw);
    if (kind == Kind::done) {
      if (ack) {
        t.id = ack->id;
        t.state = OrderState::working;
        t.message = ack->message;
        t.acknowledgement = *ack;
      } else {
        t.state = OrderState::pending;  // no-wait mode: the acknowledgement comes as a report
        t.message = to_utf8(raw);
      }
      std::lock_guard<std::mutex> lock(mutex_);
      return tracker_.add(std::move(t));
    }
    if (ack) {
      t.id = ack->id;
      t.state = OrderState::rejected;
      t.message = ack->message;
      t.acknowledgement = *ack;
      {
        std::lock_guard<std::mutex> lock(mutex_);
        tracker_.add(t);
      }
      return Error(Kind::server_refused, call, raw, ack->message, "The server refused the order",
                   "The acknowledgement's message says why; nothing is working.");
    }
    const q6_text_entry* entry = q6_find_text(raw.data(), raw.size());
    if (detail::Is(entry, "kOrderRateRefused") && !HasAccount(t.branch, t.account)) {
      return Error(Kind::refused, call, raw, to_utf8(raw), "The branch and account are not among the session's accounts",
                   "The component answers an unknown account with its rate-window text; check branch and account.");
    }
    return Error::from_result(kind, call, raw);
  }

  Outcome<Acknowledgement> FinishChange(const char* call, const std::string& raw) {
    const Kind kind = kind_of(call, raw);
    std::optional<Acknowledgement> ack = parse_acknowledgement(raw);
    if (kind == Kind::done) {
      if (ack) return *ack;
      Acknowledgement sent;  // no-wait mode: sent, the acknowledgement comes as a report
      sent.accepted = true;
      sent.message = to_utf8(raw);
      sent.raw = raw;
      return sent;
    }
    if (ack) {
      return Error(Kind::server_refused, call, raw, ack->message, "The server refused the request",
                   "The acknowledgement's message says why.");
    }
    return Error::from_result(kind, call, raw);
  }

  // A query's result, or its failure. The server's "no matching records"
  // (code 20000) is an empty result.
  Outcome<std::string> Query(const char* call, q6_result result) {
    std::string raw = detail::Take(result);
    const Kind kind = kind_of(call, raw);
    if (kind == Kind::done) return raw;
    const q6_text_entry* none = detail::TableEntry("kNetNoRecordSuffix");
    const size_t n = none != nullptr ? std::strlen(none->text) : 0;
    if (n != 0 && raw.size() >= n && raw.compare(raw.size() - n, n, none->text) == 0) return std::string();
    return Error::from_result(kind, call, raw);
  }

  static Report ParseRecord(const std::string& record) {
    q6_result o[Q6_REPORT_OUTPUTS] = {};
    parse_response(record.c_str() + Q6_REPORT_BODY_OFFSET, &o[0], &o[1], &o[2], &o[3], &o[4], &o[5], &o[6], &o[7],
                   &o[8], &o[9], &o[10], &o[11], &o[12], &o[13], &o[14], &o[15], &o[16], &o[17], &o[18], &o[19],
                   &o[20], &o[21], &o[22], &o[23], &o[24], &o[25]);
    std::string fields[Q6_REPORT_OUTPUTS];
    for (int i = 0; i < Q6_REPORT_OUTPUTS; ++i) fields[i] = detail::Take(o[i]);
    return make_report(record, fields);
  }

  // Takes every stored record, updates the orders, and hands the reports
  // to the callback or the queue. One drain at a time, so that reports
  // keep their order.
  size_t Drain() {
    std::lock_guard<std::mutex> draining(drain_mutex_);
    std::vector<Report> taken;
    for (;;) {
      std::string record = detail::Take(timer_response_log());
      if (record.size() <= Q6_REPORT_BODY_OFFSET || record == Q6_NO_REPORTS) break;
      taken.push_back(ParseRecord(record));
    }
    if (taken.empty()) return 0;
    std::function<void(const Report&)> callback;
    {
      std::lock_guard<std::mutex> lock(mutex_);
      for (const Report& r : taken) tracker_.apply(r);
      callback = on_report_;
      if (!callback) {
        queue_.insert(queue_.end(), taken.begin(), taken.end());
        while (queue_.size() > kQueueLimit) queue_.pop_front();
      }
      ++drains_;
    }
    arrived_.notify_all();
    if (callback) {
      for (const Report& r : taken) callback(r);
    }
    return taken.size();
  }

  std::optional<Report> Pop() {
    std::lock_guard<std::mutex> lock(mutex_);
    if (queue_.empty()) return std::nullopt;
    Report r = std::move(queue_.front());
    queue_.pop_front();
    return r;
  }

  // How many drains have taken reports so far.
  uint64_t Drains() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return drains_;
  }

  // Waits until reports may have come or the deadline: while the listener
  // runs, until it has drained again since the caller looked (`seen`, read
  // before the caller's check: reports left in the queue do not end the
  // wait, or a caller that does not pop them would spin), else on the
  // report event (in short slices, as another waiter may take the signal)
  // and then takes them.
  void WaitForReports(std::chrono::steady_clock::time_point deadline, uint64_t seen) {
    const auto slice = std::min<std::chrono::steady_clock::duration>(
        deadline - std::chrono::steady_clock::now(), std::chrono::milliseconds(200));
    if (listening_) {
      std::unique_lock<std::mutex> lock(mutex_);
      arrived_.wait_for(lock, slice, [this, seen] { return drains_ != seen; });
      return;
    }
    if (Drain() != 0) return;
    if (slice > std::chrono::steady_clock::duration::zero()) {
      detail::WaitEvent(event_, static_cast<long>(std::chrono::duration_cast<std::chrono::milliseconds>(slice).count()) + 1);
    }
    Drain();
  }

  void Listen(const std::function<void(bool)>& on_connection) {
    bool was_ready = ready();
    auto next_look = std::chrono::steady_clock::now();
    while (!stop_) {
      detail::WaitEvent(event_, 200);
      Drain();
      if (on_connection && std::chrono::steady_clock::now() >= next_look) {
        next_look = std::chrono::steady_clock::now() + std::chrono::seconds(2);
        const bool now_ready = ready();
        if (now_ready != was_ready) on_connection(now_ready);
        was_ready = now_ready;
      }
    }
  }

  // Reports kept for wait_report that no one took.
  static constexpr size_t kQueueLimit = 10000;

  SessionOptions options_;
  bool open_ = false;
  std::string user_id_, expiry_notice_;
  std::vector<Account> accounts_;
  void* event_ = nullptr;

  mutable std::mutex mutex_;  // guards tracker_, queue_, drains_, on_report_
  OrderTracker tracker_;
  std::deque<Report> queue_;
  uint64_t drains_ = 0;       // drains that took reports
  std::function<void(const Report&)> on_report_;
  std::condition_variable arrived_;
  std::mutex drain_mutex_;    // one drain at a time
  std::thread listener_;
  std::atomic<bool> stop_{false};
  std::atomic<bool> listening_{false};
};

}  // namespace q6
