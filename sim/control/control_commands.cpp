// The control language, over Server's public operations. Answers start with
// "OK" or "ERR" and are one line.
#include <charconv>
#include <cstdio>
#include <vector>

#include "platform/codepage.h"
#include "sim/wire/frame.h"
#include "sim/market/order_desk.h"
#include "sim/records/record_field.h"
#include "sim/sim_server.h"
#include "sim/control/frame_text.h"
#include "sim/control/trace_format.h"

namespace q6sim {
namespace {

// Lists every command RunControlCommand accepts; square brackets mark optional words.
constexpr const char kHelp[] =
    "OK commands: push <user> <text> | pushhex <user> <hex> | report <user> <text> | drop <user> [after <n>] | delay <ms> | "
    "silence on|off | badhandle <user> | corrupt <user> [truncated] | oversize <user> | refuse <tr> <code> | "
    "reply <tr> [<text>] | price <code> <price> | walk <code> <from> <to> <step> <ms> | "
    "fill <order> [<quantity>] [<price>] | prices | fills | received [<user>] | receivedhex [<user>] | exams | "
    "sessions | orders | violations | clear | quit";

// Splits off the first blank-separated word.
std::string_view Word(std::string_view* rest) {
  while (!rest->empty() && rest->front() == ' ') rest->remove_prefix(1);
  // With rest "push A1 hi", this yields "push" and leaves "A1 hi". When no blank follows the word,
  // rest becomes empty.
  size_t end = rest->find(' ');
  std::string_view word = rest->substr(0, end);
  *rest = end == std::string_view::npos ? std::string_view() : rest->substr(end + 1);
  return word;
}

// Accepts only when the whole word is a number. For example, "12x" and the empty word are refused.
template <typename T>
bool Number(std::string_view s, T* out) {
  auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), *out);
  return !s.empty() && ec == std::errc() && end == s.data() + s.size();
}

// Two hex digits make one byte, in either letter case. For example, "0a1B" gives 0x0A 0x1B. An odd
// length or any non-hex pair refuses the whole text.
bool FromHex(std::string_view hex, std::string* out) {
  if (hex.size() % 2) return false;
  for (size_t i = 0; i < hex.size(); i += 2) {
    unsigned value = 0;
    auto [end, ec] = std::from_chars(hex.data() + i, hex.data() + i + 2, value, 16);
    if (ec != std::errc() || end != hex.data() + i + 2) return false;
    out->push_back(static_cast<char>(value));
  }
  return true;
}

// n is the number of connections the server delivered the record to.
std::string Pushed(int n) {
  if (n == 0) return "ERR user not connected";
  return "OK pushed to " + std::to_string(n) + " connection(s)";
}

// Each frame appears as its TR number, a colon and its bytes in hex, separated by spaces.
std::string ListReceivedHex(const std::vector<ReceivedFrame>& frames) {
  std::string out = "OK " + std::to_string(frames.size());
  for (const auto& f : frames) out += " " + std::to_string(f.tr) + ":" + HexBytes(f.bytes);
  return out;
}

// Frames from the test port are marked "test", and each entry shows its connection number and the
// decoded request.
std::string ListReceived(const std::vector<ReceivedFrame>& frames) {
  std::string out = "OK " + std::to_string(frames.size());
  for (const auto& f : frames)
    out += " | " + std::string(f.port == Port::kTest ? "test " : "") + "#" + std::to_string(f.connection) + " " +
           ReadableRequest(DecodeHeader(f.bytes), f.Body());
  return out;
}

std::string ListExams(const std::vector<ExamSubmission>& exams) {
  std::string out = "OK " + std::to_string(exams.size());
  // "checks ok" appears only when both checks on the record passed.
  for (const auto& e : exams) {
    const ExamRecord& r = e.record;
    char time[16];
    std::snprintf(time, sizeof time, "%02d:%02d:%02d", r.hour, r.minute, r.second);
    out += " | " + PrintableText(r.user) + " " + PrintableText(r.branch) + " " + PrintableText(r.account) + " " +
           PrintableText(r.ip) + " [" + PrintableText(r.content) + "] " + time +
           (r.check1_ok && r.check2_ok ? " checks ok" : " checks WRONG");
  }
  return out;
}

std::string ListViolations(const std::vector<Violation>& violations) {
  std::string out = "OK " + std::to_string(violations.size());
  for (const auto& v : violations)
    out += std::string(" | ") + (v.port == Port::kTest ? "test " : "") + "#" + std::to_string(v.connection) + " " +
           (v.user.empty() ? "-" : v.user) + " TR " + std::to_string(v.tr) + ": " + v.what;
  return out;
}

std::string ListOrders(const std::vector<BookOrder>& orders) {
  std::string out = "OK " + std::to_string(orders.size());
  for (const auto& o : orders) {
    // Any state other than working or filled is shown as cancelled.
    const char* state = o.state == OrderState::kWorking ? "working" : o.state == OrderState::kFilled ? "filled" : "cancelled";
    out += " | " + o.sequence + " " + o.number + " " + o.user + " " + DescribeOrder(o.order) + ": " + state +
           ", filled " + std::to_string(o.filled) + ", working " + std::to_string(o.working);
  }
  return out;
}

std::string ListPrices(const std::map<std::string, int64_t>& prices) {
  std::string out = "OK " + std::to_string(prices.size());
  for (const auto& [product, price] : prices) out += " | " + product + " " + PriceText(price);
  return out;
}

std::string ListFills(const std::vector<FillRecord>& fills) {
  std::string out = "OK " + std::to_string(fills.size());
  for (const auto& f : fills)
    out += " | " + f.fill_id + " " + f.number + " " + f.user + " " + (f.side == 'B' ? "buy " : "sell ") + f.product +
           " " + std::to_string(f.quantity) + " at " + PriceText(f.price);
  return out;
}

// All five words are required. The step must be above 0 and the interval a whole number of
// milliseconds, and any word left over makes the usage error.
std::string Walk(Server& server, std::string_view rest) {
  const std::string product(Word(&rest));
  auto from = ParsePrice(Word(&rest)), to = ParsePrice(Word(&rest)), step = ParsePrice(Word(&rest));
  uint32_t ms = 0;
  if (product.empty() || !from || !to || !step || *step <= 0 || !Number(Word(&rest), &ms) || !rest.empty())
    return "ERR usage: walk <code> <from> <to> <step> <ms> (step above 0)";
  server.Walk(product, *from, *to, *step, ms);
  return "OK walk " + product + " from " + PriceText(*from) + " to " + PriceText(*to) + " by " + PriceText(*step) +
         " every " + std::to_string(ms) + " ms";
}

// The quantity is optional, and a price is read only after a quantity. For example, "fill A1 3"
// fills with quantity 3 and no price. The empty-order check comes after parsing, so a bare "fill"
// also gets the usage text.
std::string Fill(Server& server, std::string_view rest) {
  const std::string order(Word(&rest));
  std::optional<int> quantity;
  std::optional<int64_t> price;
  std::string_view word = Word(&rest);
  if (!word.empty()) {
    int n = 0;
    if (!Number(word, &n)) return "ERR usage: fill <order> [<quantity>] [<price>]";
    quantity = n;
    word = Word(&rest);
    if (!word.empty() && !(price = ParsePrice(word))) return "ERR usage: fill <order> [<quantity>] [<price>]";
  }
  if (order.empty() || !rest.empty()) return "ERR usage: fill <order> [<quantity>] [<price>]";
  std::string error;
  if (!server.FillOrder(order, quantity, price, &error)) return "ERR " + error;
  return "OK filled " + order;
}

// Each session shows its connection number, its user or "-", and a flag word for each state that
// is set.
std::string ListSessions(const std::vector<Session>& sessions) {
  std::string out = "OK " + std::to_string(sessions.size());
  for (const auto& s : sessions) {
    out += " | #" + std::to_string(s.connection) + " " + (s.user.empty() ? "-" : s.user);
    if (s.logged_in) out += " logged-in";
    if (s.certified) out += " certified";
    if (s.reports_by_id || s.reports_by_account) out += " reports";
  }
  return out;
}

}  // namespace

// The first word picks the command by exact, case-sensitive match. Each branch parses its own
// arguments and answers with one line.
std::string RunControlCommand(Server& server, std::string_view line) {
  std::string_view rest = line;
  const std::string command(Word(&rest));
  if (command == "help") return kHelp;
  if (command == "push" || command == "pushhex" || command == "report") {
    std::string user = NormalizeUserId(Word(&rest));
    // Everything after the user word, including inner blanks, is the record text.
    if (user.empty() || rest.empty()) return "ERR usage: " + command + " <user> <record>";
    std::string record;
    // pushhex sends the given bytes unchanged. push and report convert the text from UTF-8 to code
    // page 950 and pass it through PadReportRecord.
    if (command == "pushhex") {
      if (!FromHex(rest, &record)) return "ERR not hex";
    } else {
      record = PadReportRecord(q6::platform::Utf8ToCp950(rest));
    }
    return Pushed(command == "report" ? server.PushReport(user, record) : server.Push(user, record));
  }
  if (command == "drop") {
    std::string user = NormalizeUserId(Word(&rest));
    if (user.empty()) return "ERR usage: drop <user> [after <n>]";
    // Without "after", the user's connections are dropped at once and the count is reported.
    if (rest.empty()) return "OK dropped " + std::to_string(server.Drop(user)) + " connection(s)";
    int frames = 0;
    if (Word(&rest) != "after" || !Number(Word(&rest), &frames) || frames < 0) return "ERR usage: drop <user> [after <n>]";
    server.DropAfter(user, frames);
    // A count of 0 is answered as a cancelled pending drop.
    return frames ? "OK drop after " + std::to_string(frames) + " frame(s)" : "OK drop cancelled";
  }
  if (command == "delay") {
    uint32_t ms = 0;
    if (!Number(Word(&rest), &ms)) return "ERR usage: delay <ms>";
    server.SetDelay(ms);
    return "OK delay " + std::to_string(ms) + " ms";
  }
  if (command == "silence") {
    std::string_view value = Word(&rest);
    if (value != "on" && value != "off") return "ERR usage: silence on|off";
    server.SetSilence(value == "on");
    return "OK silence " + std::string(value);
  }
  // Each of these three sets a fault for the next frame sent to the user.
  if (command == "badhandle" || command == "corrupt" || command == "oversize") {
    std::string user = NormalizeUserId(Word(&rest));
    if (user.empty()) return "ERR usage: " + command + " <user>";
    if (command == "badhandle") server.BreakNextHandle(user);
    if (command == "oversize") server.OversizeNext(user);
    if (command == "corrupt") {
      std::string_view kind = Word(&rest);
      if (!kind.empty() && kind != "truncated") return "ERR usage: corrupt <user> [truncated]";
      // Without a kind, the header is corrupted; "truncated" cuts the frame instead.
      server.CorruptNext(user, kind.empty() ? Corruption::kBadHeader : Corruption::kTruncated);
    }
    return "OK next frame to " + user + ": " + command;
  }
  if (command == "refuse") {
    uint32_t tr = 0, code = 0;
    if (!Number(Word(&rest), &tr) || !Number(Word(&rest), &code)) return "ERR usage: refuse <tr> <code>";
    server.Refuse(tr, code);
    // Code 0 is answered as the TR being answered again instead of refused.
    return code ? "OK TR " + std::to_string(tr) + " refused with " + std::to_string(code)
                : "OK TR " + std::to_string(tr) + " answered again";
  }
  if (command == "reply") {
    uint32_t tr = 0;
    if (!Number(Word(&rest), &tr)) return "ERR usage: reply <tr> [<text>]";
    // With no text after the TR, its canned reply is cleared.
    if (rest.empty()) {
      server.ClearReply(tr);
      return "OK TR " + std::to_string(tr) + " canned reply cleared";
    }
    server.SetReply(tr, q6::platform::Utf8ToCp950(rest));
    return "OK TR " + std::to_string(tr) + " canned reply set";
  }
  if (command == "price") {
    const std::string product(Word(&rest));
    auto price = ParsePrice(Word(&rest));
    if (product.empty() || !price || !rest.empty()) return "ERR usage: price <code> <price>";
    server.SetPrice(product, *price);
    return "OK " + product + " at " + PriceText(*price);
  }
  if (command == "walk") return Walk(server, rest);
  if (command == "fill") return Fill(server, rest);
  if (command == "prices") return ListPrices(server.Prices());
  if (command == "fills") return ListFills(server.Fills());
  // The user word is optional here, and it is normalized like the other user arguments.
  if (command == "receivedhex") return ListReceivedHex(server.Received(NormalizeUserId(Word(&rest))));
  if (command == "received") return ListReceived(server.Received(NormalizeUserId(Word(&rest))));
  if (command == "exams") return ListExams(server.Exams());
  if (command == "sessions") return ListSessions(server.Sessions());
  if (command == "orders") return ListOrders(server.Orders());
  if (command == "violations") return ListViolations(server.Violations());
  if (command == "clear") {
    server.ClearReceived();
    return "OK cleared";
  }
  if (command == "quit") {
    // Only asks the server to quit; the answer line is still returned.
    server.RequestQuit();
    return "OK bye";
  }
  return "ERR unknown command '" + command + "' (try help)";
}

}  // namespace q6sim
