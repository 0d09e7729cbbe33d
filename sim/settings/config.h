// What the sandbox serves: ports, users and their accounts, certificate
// checks, the version rule, compression, refusals, canned replies and faults
// to apply at start. Read from an ini-like UTF-8 text (see README.md); the
// texts that go on the wire are converted to code page 950 here, once.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace q6sim {

struct Account {
  char market = 'S';       // 'S' stock, 'F' futures/options
  std::string branch;      // up to 7 characters
  std::string number;      // up to 7 characters
  std::string text;        // code page 950, up to 40 bytes
};

struct User {
  std::string id;          // normalised (see NormalizeUserId)
  std::string password;
  char login_flag = '1';
  std::vector<Account> accounts;
  std::string certificate;  // PEM path, resolved; empty: none
};

// The refusals of new orders that a real server gives, each configurable:
// an acknowledgement (reply code 04) with a status code and a message, or a
// reply frame with a header error code and no body.
enum class OrderRefusalKind { kAccount, kProduct, kLimits, kQuantity };
inline constexpr int kOrderRefusalKinds = 4;

struct OrderRefusal {
  int status = 9999;        // the acknowledgement's status (a stock one carries its last two digits)
  std::string message;      // code page 950
  uint32_t error_code = 0;  // not 0: refuse with this header error code instead
};

// How the market trades (see README.md, "Trading").
struct MarketRules {
  int step_volume = 0;                 // most a price step (or an order's entry) fills; 0: no limit
  int max_quantity = 0;                // most a new order may ask for; 0: no limit
  int limit_percent = 0;               // day's limits around a product's first price; 0: none
  bool refuse_unknown_products = true; // an order on a product without a price is refused
  std::map<std::string, std::pair<int64_t, int64_t>> limits;  // product -> down, up (millionths)
};

// The user id as the client puts it in a body: padded with blanks to 10.
std::string PaddedId(const User& user);

struct Config {
  uint16_t order_port = 7001;
  uint16_t test_port = 7002;
  uint16_t control_port = 7003;

  std::vector<User> users;

  // Version check: "*" accepts any version, an empty list refuses all.
  bool accept_any_version = true;
  std::vector<std::string> accepted_versions;
  uint32_t version_numbers[2] = {1, 0};
  std::string expiry;  // "YYYYMMDD"; empty: no expiry

  // Strict mode: whatever a client sends that breaks the protocol (header
  // bytes, handles, malformed records) is recorded as a violation.
  bool strict = false;

  bool verify_certificates = true;
  std::string ca;  // PEM path, resolved

  // Reply bodies longer than this are compressed; none: never.
  std::optional<size_t> compress_above = 1024;

  bool answer_registration = false;
  std::string generic_reply = "OK";                // code page 950
  std::map<uint32_t, std::string> replies;          // TR -> body, code page 950
  std::map<uint32_t, uint32_t> refusals;            // TR -> header error code
  std::vector<std::string> start_commands;          // control commands run at start

  // The market price of a product (stock code, futures code or spread code
  // as the client names it, options series, or "series/series" for an
  // options combination), in millionths. An order fills at once at this
  // price when it is a market order or its limit reaches it.
  std::map<std::string, int64_t> prices;

  MarketRules market;
  OrderRefusal order_refusals[kOrderRefusalKinds];  // by OrderRefusalKind; defaults set by Config()
  const OrderRefusal& RefusalOf(OrderRefusalKind kind) const { return order_refusals[static_cast<int>(kind)]; }

  // The trace shows frames as today's dump (header fields, bodies as text)
  // instead of one readable line each.
  bool trace_raw = false;

  // Queries (see README.md, "Queries").
  size_t page_size = 10;                // records per futures/options order query page
  bool recall_as_records = false;       // report recall in the 250-byte record form
  std::vector<double> day_figures;      // the day-information record of a futures account (up to 28)
  std::vector<double> history_summary;  // the 7 summary figures of the history reply
  struct HistoryDay {
    std::string text;                   // up to 23 bytes, e.g. the date
    std::vector<double> figures;        // up to 14
  };
  std::vector<HistoryDay> history_days;
  struct Holding {
    std::string branch, account, code;
    int64_t quantity = 0;
    int64_t cost = 0;                   // average price, millionths
  };
  std::vector<Holding> holdings;        // stock holdings before this run's fills
  // Day-information figures (1-based) that move by this run's futures and
  // options profit or loss, and the money one price point is worth.
  std::vector<int> profit_figures = {1, 3};
  double point_value = 200;

  Config();

  const User* FindUser(std::string_view id) const;
};

// "12.5", "-3.25", "600": a decimal with at most six decimals, in millionths.
std::optional<int64_t> ParsePrice(std::string_view text);

// base_dir: the folder that relative paths start from. On failure error
// names the line and what is wrong.
std::optional<Config> ParseConfig(std::string_view text, const std::string& base_dir, std::string* error);
std::optional<Config> LoadConfig(const std::string& path, const std::string& base_dir, std::string* error);

}  // namespace q6sim
