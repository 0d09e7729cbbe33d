/*
 * Reads an INI-like text into a Config. ParseConfig splits the text at '\n' and feeds each line to
 * Parser::Line, which skips blanks and comments, switches section on a "[...]" line, and routes
 * each key = value pair to the handler for the current section, which writes into the Config being
 * built. The first failing line stops parsing, and the error reads "line N: reason". LoadConfig
 * reads a file, resolves relative paths against the file's directory unless a base is given, and
 * puts the path in front of any error. Prices are fixed-point integers with six decimals, and free
 * texts are converted from UTF-8 to code page 950 and cut at character boundaries.
 */
#include "sim/settings/config.h"

#include <cctype>
#include <charconv>
#include <cstdlib>

#include "platform/codepage.h"
#include "platform/files.h"
#include "q6sim/texts.h"
#include "sim/wire/frame.h"

namespace q6sim {
namespace {

// Each byte is cast to unsigned char because std::isspace is undefined for negative values, which
// high code-page-950 bytes would be as plain char.
std::string_view Trim(std::string_view s) {
  while (!s.empty() && std::isspace(static_cast<unsigned char>(s.front()))) s.remove_prefix(1);
  while (!s.empty() && std::isspace(static_cast<unsigned char>(s.back()))) s.remove_suffix(1);
  return s;
}

std::string Lower(std::string_view s) {
  std::string out(s);
  for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return out;
}

// The value is trimmed and must be used up completely: "12x" fails, and so does a value that
// overflows T, since from_chars then reports an error.
template <typename T>
bool ParseNumber(std::string_view s, T* out) {
  s = Trim(s);
  auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), *out);
  return ec == std::errc() && end == s.data() + s.size();
}

// Matching is case-insensitive; on an unknown word *out is left unchanged and false is returned.
bool ParseSwitch(std::string_view s, bool* out) {
  std::string v = Lower(Trim(s));
  if (v == "on" || v == "yes" || v == "1" || v == "true") return *out = true, true;
  if (v == "off" || v == "no" || v == "0" || v == "false") return *out = false, true;
  return false;
}

// Empty or absolute paths stay as given; otherwise, for example, "certs/a.pem" with base "conf"
// becomes "conf/certs/a.pem".
std::string Resolve(std::string_view path, const std::string& base_dir) {
  if (path.empty() || path.front() == '/' || base_dir.empty()) return std::string(path);
  std::string out = base_dir;
  if (out.back() != '/') out += '/';
  return out + std::string(path);
}

// The loop runs to i == size so that the last piece is flushed; empty pieces are dropped, so "a,,
// b" gives {"a", "b"}.
std::vector<std::string_view> SplitList(std::string_view s) {
  std::vector<std::string_view> out;
  size_t start = 0;
  for (size_t i = 0; i <= s.size(); ++i) {
    if (i == s.size() || s[i] == ',' || s[i] == ' ' || s[i] == '\t') {
      if (i > start) out.push_back(s.substr(start, i - start));
      start = i + 1;
    }
  }
  return out;
}

// Cuts a code-page-950 text to at most n bytes without splitting a
// double-byte character.
std::string CutCp950(const std::string& text, size_t n) {
  size_t i = 0;
  while (i < text.size()) {
    // A lead byte starts a two-byte character; with n = 3 and two double-byte characters the loop
    // stops at i = 2, since 2 + 2 > 3.
    size_t width = q6::platform::IsCp950LeadByte(static_cast<unsigned char>(text[i])) ? 2 : 1;
    if (i + width > n) break;
    i += width;
  }
  return text.substr(0, i);
}

// "S, 9A95, 1234567, text": the text may hold commas itself.
bool ParseAccount(std::string_view value, Account* out, std::string* why) {
  std::string_view rest = value;
  std::string_view parts[3];
  // Exactly three commas are consumed for market, branch and number; everything after the third
  // comma, commas included, becomes the text, which may be empty.
  for (auto& part : parts) {
    size_t comma = rest.find(',');
    if (comma == std::string_view::npos) return *why = "account needs market, branch, number, text", false;
    part = Trim(rest.substr(0, comma));
    rest = rest.substr(comma + 1);
  }
  if (parts[0] != "S" && parts[0] != "F") return *why = "market letter must be S or F", false;
  if (parts[1].empty() || parts[1].size() > 7) return *why = "branch must have 1 to 7 characters", false;
  if (parts[2].empty() || parts[2].size() > 7) return *why = "account number must have 1 to 7 characters", false;
  out->market = parts[0][0];
  out->branch = std::string(parts[1]);
  out->number = std::string(parts[2]);
  // The text is converted first and then cut to 40 bytes, so the limit counts code-page-950 bytes,
  // not UTF-8 ones.
  out->text = CutCp950(q6::platform::Utf8ToCp950(Trim(rest)), 40);
  return true;
}

// Holds the current section name and the Config being built; keys in a user section apply to the
// last user pushed, which Section adds when it opens that section.
class Parser {
 public:
  Parser(const std::string& base_dir) : base_dir_(base_dir) {}

  bool Line(std::string_view line, std::string* why) {
    line = Trim(line);
    // Lines starting with ';' or '#' are comments.
    if (line.empty() || line.front() == ';' || line.front() == '#') return true;
    if (line.front() == '[') {
      if (line.back() != ']') return *why = "section without ']'", false;
      // The name between the brackets is trimmed, so "[ server ]" works; "[]" yields an empty name
      // and fails as an unknown section.
      return Section(Trim(line.substr(1, line.size() - 2)), why);
    }
    size_t eq = line.find('=');
    if (eq == std::string_view::npos) return *why = "expected key = value", false;
    std::string key = Lower(Trim(line.substr(0, eq)));
    std::string_view value = Trim(line.substr(eq + 1));
    // Product codes in prices and limits keep their case as written, while every other key is
    // lowercased; a key seen before any section header fails below, since section_ is still empty.
    if (section_ == "prices") return PriceKey(std::string(Trim(line.substr(0, eq))), value, why);
    if (section_ == "server") return Server(key, value, why);
    if (section_ == "refuse") return Refuse(key, value, why);
    if (section_ == "replies") return Reply(key, value, why);
    if (section_ == "money") return Money(key, value, why);
    // In the faults section the key is ignored, and each value is kept in order as a start
    // command.
    if (section_ == "faults") return config_.start_commands.emplace_back(value), true;
    if (section_ == "user") return UserKey(key, value, why);
    if (section_ == "market") return MarketKey(key, value, why);
    if (section_ == "limits") return Limits(std::string(Trim(line.substr(0, eq))), value, why);
    if (section_ == "order_refusals") return OrderRefusalKey(key, value, why);
    return *why = "key outside a known section", false;
  }

  // Moves the Config out, so the parser is used once.
  Config Take() { return std::move(config_); }

 private:
  bool Section(std::string_view name, std::string* why) {
    std::string lower = Lower(name);
    // The "user " prefix is matched case-insensitively, but the id is taken from the original name
    // and normalized. section_ is set before the checks, but a failed check ends the whole parse,
    // so UserKey never runs without a pushed user.
    if (lower.rfind("user ", 0) == 0) {
      section_ = "user";
      User user;
      user.id = NormalizeUserId(name.substr(5));
      if (user.id.empty() || user.id.size() > 10) return *why = "user id must have 1 to 10 characters", false;
      if (config_.FindUser(user.id)) return *why = "user defined twice", false;
      config_.users.push_back(std::move(user));
      return true;
    }
    // Section names are compared lowercased, so "[Server]" and "[server]" are the same.
    if (lower != "server" && lower != "refuse" && lower != "replies" && lower != "faults" && lower != "prices" &&
        lower != "money" && lower != "market" && lower != "limits" && lower != "order_refusals")
      return *why = "unknown section", false;
    section_ = lower;
    return true;
  }

  bool Server(const std::string& key, std::string_view value, std::string* why) {
    if (key == "order_port") return ParseNumber(value, &config_.order_port) || (*why = "bad port", false);
    if (key == "test_port") return ParseNumber(value, &config_.test_port) || (*why = "bad port", false);
    if (key == "control_port") return ParseNumber(value, &config_.control_port) || (*why = "bad port", false);
    // Each accepted_versions line replaces the list: "*" sets the wildcard, "none" is skipped (so
    // "none" alone leaves an empty list and no wildcard), and any other item is kept as written.
    if (key == "accepted_versions") {
      config_.accepted_versions.clear();
      config_.accept_any_version = false;
      for (auto v : SplitList(value)) {
        if (v == "*") config_.accept_any_version = true;
        else if (Lower(v) != "none") config_.accepted_versions.emplace_back(v);
      }
      return true;
    }
    if (key == "version_numbers") {
      auto list = SplitList(value);
      if (list.size() != 2 || !ParseNumber(list[0], &config_.version_numbers[0]) ||
          !ParseNumber(list[1], &config_.version_numbers[1]))
        return *why = "version_numbers takes two numbers", false;
      return true;
    }
    // An empty value or "none" clears the expiry; otherwise only the shape of eight digits is
    // checked, not whether it is a real date.
    if (key == "expiry") {
      if (value.empty() || Lower(value) == "none") return config_.expiry.clear(), true;
      if (value.size() != 8 || value.find_first_not_of("0123456789") != std::string_view::npos)
        return *why = "expiry must be YYYYMMDD or none", false;
      config_.expiry = std::string(value);
      return true;
    }
    if (key == "strict") return ParseSwitch(value, &config_.strict) || (*why = "expected on or off", false);
    if (key == "verify_certificates")
      return ParseSwitch(value, &config_.verify_certificates) || (*why = "expected on or off", false);
    if (key == "ca") return config_.ca = Resolve(value, base_dir_), true;
    // "off" clears the threshold; any byte count, 0 included, sets it.
    if (key == "compress_above") {
      if (Lower(value) == "off") return config_.compress_above.reset(), true;
      size_t n = 0;
      if (!ParseNumber(value, &n)) return *why = "compress_above takes a byte count or off", false;
      config_.compress_above = n;
      return true;
    }
    if (key == "answer_registration")
      return ParseSwitch(value, &config_.answer_registration) || (*why = "expected on or off", false);
    // The generic reply is stored in code page 950, like every other reply text.
    if (key == "generic_reply") return config_.generic_reply = q6::platform::Utf8ToCp950(value), true;
    return *why = "unknown key", false;
  }

  // Both sides must be plain numbers; a later line for the same transaction code overwrites the
  // earlier one.
  bool Refuse(const std::string& key, std::string_view value, std::string* why) {
    uint32_t tr = 0, code = 0;
    if (!ParseNumber(key, &tr) || !ParseNumber(value, &code)) return *why = "expected <tr> = <code>", false;
    config_.refusals[tr] = code;
    return true;
  }

  bool Reply(const std::string& key, std::string_view value, std::string* why) {
    uint32_t tr = 0;
    if (!ParseNumber(key, &tr)) return *why = "expected <tr> = <text>", false;
    config_.replies[tr] = q6::platform::Utf8ToCp950(value);
    return true;
  }

  // Each piece must parse fully with strtod, so "1x" fails; an empty list succeeds and adds
  // nothing. Figures are appended to *out and the limit is checked on the total, so repeated keys
  // accumulate toward the same limit.
  static bool Figures(std::string_view text, size_t at_most, std::vector<double>* out) {
    for (auto part : SplitList(text)) {
      std::string s(part);
      char* end = nullptr;
      double v = std::strtod(s.c_str(), &end);
      if (end == s.c_str() || *end != '\0') return false;
      out->push_back(v);
    }
    return out->size() <= at_most;
  }

  // Splits "a, b, rest" at its first n commas.
  static std::vector<std::string_view> Leading(std::string_view value, size_t n, std::string_view* rest) {
    std::vector<std::string_view> parts;
    for (size_t i = 0; i < n; ++i) {
      size_t comma = value.find(',');
      // With fewer than n commas, fewer parts come back and *rest holds the remainder; for example
      // "a, b, c" with n = 1 gives {"a"} and rest "b, c".
      if (comma == std::string_view::npos) break;
      parts.push_back(Trim(value.substr(0, comma)));
      value = value.substr(comma + 1);
    }
    *rest = Trim(value);
    return parts;
  }

  bool Money(const std::string& key, std::string_view value, std::string* why) {
    if (key == "page_size")
      return (ParseNumber(value, &config_.page_size) && config_.page_size > 0 && config_.page_size <= 999) ||
             (*why = "page_size takes 1 to 999", false);
    if (key == "recall_form") {
      std::string v = Lower(value);
      if (v != "text" && v != "records") return *why = "recall_form is text or records", false;
      config_.recall_as_records = v == "records";
      return true;
    }
    // Each day line adds to the figures from earlier day lines, and the limit of 28 counts all of
    // them together.
    if (key == "day")
      return Figures(value, 28, &config_.day_figures) || (*why = "day takes up to 28 numbers", false);
    if (key == "history")
      return Figures(value, 7, &config_.history_summary) || (*why = "history takes up to 7 numbers", false);
    // Each history_day line adds one day: a text of up to 23 bytes, kept unconverted, then up to
    // 14 numbers.
    if (key == "history_day") {
      std::string_view rest;
      auto parts = Leading(value, 1, &rest);
      Config::HistoryDay day;
      if (parts.size() != 1 || parts[0].size() > 23 || !Figures(rest, 14, &day.figures))
        return *why = "history_day takes a text of up to 23 bytes and up to 14 numbers", false;
      day.text = std::string(parts[0]);
      config_.history_days.push_back(std::move(day));
      return true;
    }
    // The list is replaced, not extended; each entry is a figure number from 1 to 28.
    if (key == "profit_figures") {
      config_.profit_figures.clear();
      for (auto part : SplitList(value)) {
        int n = 0;
        if (!ParseNumber(part, &n) || n < 1 || n > 28) return *why = "profit_figures takes figure numbers 1 to 28", false;
        config_.profit_figures.push_back(n);
      }
      return true;
    }
    if (key == "point_value") {
      std::vector<double> figures;
      // The empty check rejects a blank value, which Figures would accept.
      if (!Figures(value, 1, &figures) || figures.empty()) return *why = "point_value takes a number", false;
      config_.point_value = figures[0];
      return true;
    }
    // Four leading fields, then the average price from the rest; only the stock code length (1 to
    // 6) and the quantity are checked, while branch and account are taken as they come.
    if (key == "holding") {
      std::string_view rest;
      auto parts = Leading(value, 4, &rest);
      Config::Holding h;
      auto cost = ParsePrice(rest);
      if (parts.size() != 4 || !ParseNumber(parts[3], &h.quantity) || !cost || parts[2].empty() || parts[2].size() > 6)
        return *why = "holding takes branch, account, stock code, quantity, average price", false;
      h.branch = std::string(parts[0]);
      h.account = std::string(parts[1]);
      h.code = std::string(parts[2]);
      h.cost = *cost;
      config_.holdings.push_back(std::move(h));
      return true;
    }
    return *why = "unknown key", false;
  }

  bool MarketKey(const std::string& key, std::string_view value, std::string* why) {
    MarketRules& m = config_.market;
    if (key == "step_volume")
      return (ParseNumber(value, &m.step_volume) && m.step_volume >= 0) || (*why = "step_volume takes a count", false);
    if (key == "max_quantity")
      return (ParseNumber(value, &m.max_quantity) && m.max_quantity >= 0) || (*why = "max_quantity takes a count", false);
    if (key == "limit_percent")
      return (ParseNumber(value, &m.limit_percent) && m.limit_percent >= 0 && m.limit_percent < 100) ||
             (*why = "limit_percent takes 0 to 99", false);
    if (key == "unknown_products") {
      std::string v = Lower(value);
      if (v != "refuse" && v != "accept") return *why = "unknown_products is refuse or accept", false;
      m.refuse_unknown_products = v == "refuse";
      return true;
    }
    return *why = "unknown key", false;
  }

  // For example "2330 = 500, 600.5" stores down 500000000 and up 600500000; down must not exceed
  // up, and equal bounds are allowed.
  bool Limits(const std::string& code, std::string_view value, std::string* why) {
    std::string_view rest;
    auto parts = Leading(value, 1, &rest);
    if (code.empty() || parts.size() != 1) return *why = "expected <product code> = <down>, <up>", false;
    const auto down = ParsePrice(parts[0]);
    const auto up = ParsePrice(rest);
    if (!down || !up || *down > *up) return *why = "expected <product code> = <down>, <up>", false;
    config_.market.limits[code] = {*down, *up};
    return true;
  }

  // "9999, message" (an acknowledgement) or "error 20010" (a header error code).
  bool OrderRefusalKey(const std::string& key, std::string_view value, std::string* why) {
    // The key's position in kKeys is the index into order_refusals.
    static const char* const kKeys[kOrderRefusalKinds] = {"account", "product", "limits", "quantity"};
    int kind = -1;
    for (int i = 0; i < kOrderRefusalKinds; ++i)
      if (key == kKeys[i]) kind = i;
    if (kind < 0) return *why = "unknown refusal (account, product, limits or quantity)", false;
    OrderRefusal& refusal = config_.order_refusals[kind];
    // The "error " prefix is case-insensitive and the code must be nonzero; status and message are
    // left as they were, so defaults from the constructor stay.
    if (Lower(value).rfind("error ", 0) == 0) {
      if (!ParseNumber(value.substr(6), &refusal.error_code) || refusal.error_code == 0)
        return *why = "expected error <code>", false;
      return true;
    }
    std::string_view message;
    auto parts = Leading(value, 1, &message);
    // The status form resets error_code to 0, so a later status line overrides an earlier "error"
    // line for the same refusal; the message is cut to 60 code-page-950 bytes.
    if (parts.size() != 1 || !ParseNumber(parts[0], &refusal.status) || refusal.status < 0 || refusal.status > 9999)
      return *why = "expected <status 0..9999>, <message> or error <code>", false;
    refusal.message = CutCp950(q6::platform::Utf8ToCp950(message), 60);
    refusal.error_code = 0;
    return true;
  }

  bool PriceKey(const std::string& code, std::string_view value, std::string* why) {
    auto price = ParsePrice(value);
    if (code.empty() || !price) return *why = "expected <product code> = <price>", false;
    config_.prices[code] = *price;
    return true;
  }

  // The password is stored exactly as written, with no case change and no conversion; login_flag
  // must be a single byte.
  bool UserKey(const std::string& key, std::string_view value, std::string* why) {
    User& user = config_.users.back();
    if (key == "password") return user.password = std::string(value), true;
    if (key == "login_flag") {
      if (value.size() != 1) return *why = "login_flag is one character", false;
      user.login_flag = value[0];
      return true;
    }
    if (key == "certificate") return user.certificate = Resolve(value, base_dir_), true;
    if (key == "account") {
      Account account;
      if (!ParseAccount(value, &account, why)) return false;
      user.accounts.push_back(std::move(account));
      return true;
    }
    return *why = "unknown key", false;
  }

  std::string base_dir_;
  std::string section_;
  Config config_;
};

}  // namespace

// Fixed-point with six decimals: "12.5" takes integer 12 and pads the decimals "5" to 500000,
// giving 12500000; "-0.25" gives -250000. At most 9 integer digits and 6 decimals keep the value
// far inside int64. ".5", "+1", a second '.' and more than six decimals are all rejected, while
// "12." is accepted.
std::optional<int64_t> ParsePrice(std::string_view text) {
  text = Trim(text);
  const bool negative = !text.empty() && text.front() == '-';
  if (negative) text.remove_prefix(1);
  size_t dot = text.find('.');
  std::string_view integer = text.substr(0, dot);
  std::string_view decimals = dot == std::string_view::npos ? std::string_view() : text.substr(dot + 1);
  if (integer.empty() || integer.size() > 9 || decimals.size() > 6) return std::nullopt;
  int64_t value = 0;
  for (char c : integer) {
    if (c < '0' || c > '9') return std::nullopt;
    value = value * 10 + (c - '0');
  }
  int64_t fraction = 0;
  for (size_t i = 0; i < 6; ++i) {
    char c = i < decimals.size() ? decimals[i] : '0';
    if (c < '0' || c > '9') return std::nullopt;
    fraction = fraction * 10 + (c - '0');
  }
  value = value * 1000000 + fraction;
  return negative ? -value : value;
}

// The result is always exactly 10 characters: shorter ids are padded with spaces and longer ones
// are cut.
std::string PaddedId(const User& user) {
  std::string id = user.id;
  if (id.size() < 10) id.resize(10, ' ');
  return id.substr(0, 10);
}

// Only the messages get defaults here; status and error_code keep the values OrderRefusal starts
// with.
Config::Config() {
  order_refusals[static_cast<int>(OrderRefusalKind::kAccount)].message = text::kSimOrderAccount;
  order_refusals[static_cast<int>(OrderRefusalKind::kProduct)].message = text::kSimOrderProduct;
  order_refusals[static_cast<int>(OrderRefusalKind::kLimits)].message = text::kSimOrderLimits;
  order_refusals[static_cast<int>(OrderRefusalKind::kQuantity)].message = text::kSimOrderTooMany;
}

// The argument is normalized the same way as the ids stored by Section, so lookups match
// regardless of how the id was spelled.
const User* Config::FindUser(std::string_view id) const {
  std::string key = NormalizeUserId(id);
  for (const User& u : users)
    if (u.id == key) return &u;
  return nullptr;
}

// Lines are numbered from 1; a final '\n' adds no extra empty line, and a trailing '\r' is removed
// by Trim.
std::optional<Config> ParseConfig(std::string_view text, const std::string& base_dir, std::string* error) {
  Parser parser(base_dir);
  int number = 0;
  while (!text.empty()) {
    ++number;
    size_t end = text.find('\n');
    std::string_view line = text.substr(0, end);
    text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
    std::string why;
    if (!parser.Line(line, &why)) {
      *error = "line " + std::to_string(number) + ": " + why;
      return std::nullopt;
    }
  }
  return parser.Take();
}

std::optional<Config> LoadConfig(const std::string& path, const std::string& base_dir, std::string* error) {
  auto text = q6::platform::ReadWholeFile(path);
  if (!text) {
    *error = "cannot read " + path;
    return std::nullopt;
  }
  // Without a base, "conf/sim.ini" resolves against "conf" and "sim.ini" against "."; "/sim.ini"
  // gives an empty base, so Resolve leaves relative paths unchanged.
  std::string base = base_dir;
  if (base.empty()) {
    size_t slash = path.rfind('/');
    base = slash == std::string::npos ? "." : path.substr(0, slash);
  }
  auto config = ParseConfig(*text, base, error);
  if (!config) *error = path + ": " + *error;
  return config;
}

}  // namespace q6sim
