// The example trading program. It loads the component at run time with
// dlopen, as a customer's program does, uses nothing but the public headers
// (q6.h, and q6/text.hpp for the terminal's UTF-8), and tells in a few
// lines what happened: logged in, an order placed and acknowledged, filled
// in parts as the market moves, the connection dropped and restored, a
// query.
//
//   q6demo <libq6x64.so> <user id> <password> <certificate folder> [control port]
//
// With the control port of the local sandbox server (q6sim) the program
// also moves the sandbox's market and drops the connection, which no real
// server does on request. Every frame is in the sandbox's trace; the run
// script names the file.
#include <arpa/inet.h>
#include <dlfcn.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "q6.h"
#include "q6/text.hpp"

namespace {

void* library = nullptr;

template <typename Fn>
Fn Find(const char* name) {
  void* symbol = dlsym(library, name);
  if (symbol == nullptr) {
    std::fprintf(stderr, "the component has no export %s\n", name);
    std::exit(1);
  }
  return reinterpret_cast<Fn>(symbol);
}

// The component speaks code page 950; the terminal UTF-8.
std::string Utf8(const std::string& cp950) { return q6::to_utf8(cp950); }

// A result string's bytes; frees it.
std::string Take(q6_result r) {
  static auto length = Find<unsigned (*)(q6_result)>("q6_result_length");
  static auto free_result = Find<void (*)(q6_result)>("q6_free_result");
  std::string bytes(reinterpret_cast<const char*>(r), length(r));
  free_result(r);
  return bytes;
}

std::string Trim(std::string s) {
  while (!s.empty() && s.back() == ' ') s.pop_back();
  while (!s.empty() && s.front() == ' ') s.erase(0, 1);
  return s;
}

void Say(const std::string& line) {
  std::printf("%s\n", line.c_str());
  std::fflush(stdout);
}

// One command to the sandbox's control port; its answer line.
std::string Steer(int port, const std::string& command) {
  int s = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_port = htons(static_cast<uint16_t>(port));
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  std::string answer;
  if (s >= 0 && connect(s, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0) {
    const std::string line = command + "\n";
    if (send(s, line.data(), line.size(), 0) == static_cast<ssize_t>(line.size())) {
      char c;
      while (recv(s, &c, 1, 0) == 1 && c != '\n') answer += c;
    }
  }
  if (s >= 0) close(s);
  return answer;
}

// The fields of a pushed report that the story tells, read with the
// component's own parser.
struct Report {
  std::string kind;  // reply code and record type, e.g. "9002" a stock fill
  std::string number, price, quantity, working, message;
};

Report Parse(const std::string& record) {
  using Out = q6_result*;
  static auto parse = Find<int (*)(const char*, Out, Out, Out, Out, Out, Out, Out, Out, Out, Out, Out, Out, Out, Out,
                                   Out, Out, Out, Out, Out, Out, Out, Out, Out, Out, Out, Out)>("parse_response");
  q6_result f[Q6_REPORT_OUTPUTS] = {};
  parse(record.c_str() + Q6_REPORT_BODY_OFFSET, &f[0], &f[1], &f[2], &f[3], &f[4], &f[5], &f[6], &f[7], &f[8], &f[9], &f[10], &f[11],
        &f[12], &f[13], &f[14], &f[15], &f[16], &f[17], &f[18], &f[19], &f[20], &f[21], &f[22], &f[23], &f[24],
        &f[25]);
  auto take = [&f](int output) {  // outputs count from 1
    q6_result& out = f[output - 1];
    std::string text = Take(out);
    out = nullptr;
    return text;
  };
  Report r;
  r.kind = record.substr(0, Q6_REPORT_BODY_OFFSET);
  r.number = take(Q6_REPORT_ORDER_NUMBER);
  r.price = take(Q6_REPORT_PRICE);
  r.quantity = take(Q6_REPORT_QUANTITY);
  r.working = Trim(take(Q6_REPORT_WORKING));
  r.message = Utf8(take(Q6_REPORT_MESSAGE));
  for (q6_result rest : f)
    if (rest != nullptr) Take(rest);
  return r;
}

// The next pushed report, waiting up to timeout_ms for one.
bool NextReport(Report* out, int timeout_ms = 15000) {
  static auto check = Find<int (*)()>("check_response_buffer");
  static auto fifo = Find<int (*)(char*)>("fifo_response");
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeout_ms);
  while (check() != 1) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  std::vector<char> record(Q6_RECORD_BUFFER_SIZE);
  const int n = fifo(record.data());
  *out = Parse(std::string(record.data(), n > 0 ? static_cast<size_t>(n) : 0));
  return true;
}

std::string Quantity(const std::string& digits) { return std::to_string(std::atoi(digits.c_str())); }

// Places a resting buy, walks the price down through it and tells each fill.
void OrderFilledInParts(int control, const std::string& branch, const std::string& account) {
  auto order2 = Find<q6_result (*)(const char*, const char*, const char*, const char*, const char*, const char*,
                                   const char*, const char*, const char*)>("stock_order2");
  Say("\n1. An order placed, acknowledged, filled in parts");
  const std::string ack = Take(order2("B", branch.c_str(), account.c_str(), "2330", "00", "590", "5", " ", "ROD"));
  Say("   placed: buy 5 lots of 2330 at 590, good for the day");
  if (ack.size() != Q6_ACK_STOCK_LENGTH || ack.compare(Q6_ACK_REPLY_CODE_OFFSET, 2, Q6_ACK_CODE_ACCEPTED_ORDER) != 0) {
    Say("   not accepted: " + Utf8(ack));
    return;
  }
  const std::string number = ack.substr(Q6_ACK_STOCK_NUMBER_OFFSET, 5);
  Say("   acknowledged: order number " + number + ", sequence " + ack.substr(Q6_ACK_STOCK_SEQUENCE_OFFSET, 6) +
      ", \"" + Trim(Utf8(ack.substr(Q6_ACK_STOCK_MESSAGE_OFFSET, 60))) + "\"; the market is at 600, so it works");
  if (control == 0) return;
  Say("   the market moves: " + Steer(control, "walk 2330 600 580 5 300"));
  for (int fills = 0; fills < 5; ++fills) {
    Report r;
    if (!NextReport(&r)) {
      Say("   no further report within 15 s");
      return;
    }
    if (r.kind.compare(Q6_REPORT_TYPE_OFFSET, 2, Q6_REPORT_TYPE_FILL) != 0) continue;  // not a fill
    const bool done = Quantity(r.working) == "0";
    Say(std::string("   ") + (done ? "filled: " : "partly filled: ") + Quantity(r.quantity) + " at " + r.price +
        (done ? ", the order is complete" : ", " + Quantity(r.working) + " still working") + " (\"" + Trim(r.message) +
        "\")");
    if (done) return;
  }
}

// An order the server refuses: a product it does not know.
void OrderRefused(const std::string& branch, const std::string& account) {
  auto order2 = Find<q6_result (*)(const char*, const char*, const char*, const char*, const char*, const char*,
                                   const char*, const char*, const char*)>("stock_order2");
  Say("\n2. An order the server refuses");
  const std::string ack = Take(order2("B", branch.c_str(), account.c_str(), "9999", "00", "10", "1", " ", "ROD"));
  if (ack.size() == Q6_ACK_STOCK_LENGTH && ack.compare(Q6_ACK_REPLY_CODE_OFFSET, 2, Q6_ACK_CODE_REFUSED) == 0)
    Say("   buy 1 lot of 9999 (no such product): refused, status " + ack.substr(Q6_ACK_STOCK_STATUS_OFFSET, 2) +
        ", \"" + Trim(Utf8(ack.substr(Q6_ACK_STOCK_MESSAGE_OFFSET, 60))) + "\"");
  else
    Say("   buy 1 lot of 9999: " + Utf8(ack));
}

// The sandbox's connection numbers of the user's logged-in sessions, from
// its "sessions" answer ("OK 1 | #3 DEMO000001 logged-in certified reports").
std::vector<std::string> LoggedIn(int control, const std::string& user) {
  const std::string sessions = Steer(control, "sessions");
  std::vector<std::string> out;
  for (size_t at = sessions.find(" | #"); at != std::string::npos; at = sessions.find(" | #", at + 1)) {
    const size_t space = sessions.find(' ', at + 4);
    if (space != std::string::npos && sessions.compare(space + 1, user.size() + 10, user + " logged-in") == 0)
      out.push_back(sessions.substr(at + 4, space - at - 4));
  }
  return out;
}

// The sandbox drops the connection; the component reconnects and logs in
// again by itself, on a new connection.
void DroppedAndRestored(int control, const std::string& user) {
  Say("\n3. The connection dropped and restored");
  const std::vector<std::string> before = LoggedIn(control, user);
  Say("   the server drops it: " + Steer(control, "drop " + user));
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  for (;;) {
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    const std::vector<std::string> now = LoggedIn(control, user);
    bool restored = false;
    for (const std::string& connection : now)
      restored = restored || std::find(before.begin(), before.end(), connection) == before.end();
    if (restored) {
      Say("   restored: the component reconnected and logged in again by itself");
      return;
    }
    if (std::chrono::steady_clock::now() > deadline) {
      Say("   not restored within 60 s");
      return;
    }
  }
}

// What the account holds now, from the stock balance detail.
void Holdings(const std::string& branch, const std::string& account) {
  Say("\n4. A query: the stock account's holdings now");
  const std::string detail = Utf8(Take(Find<q6_result (*)(const char*, const char*, const char*, const char*)>(
      "stock_balance_detail")(branch.c_str(), account.c_str(), "2330", "0")));
  // "<code>,<shares>,<cost>,<value>,<profit>;" per holding
  std::vector<std::string> fields;
  size_t start = 0;
  for (size_t i = 0; i <= detail.size(); ++i) {
    if (i == detail.size() || detail[i] == ',' || detail[i] == ';') {
      fields.push_back(detail.substr(start, i - start));
      start = i + 1;
    }
  }
  if (fields.size() >= 5 && detail.find("Error") == std::string::npos)
    Say("   " + fields[0] + ": " + fields[1] + " shares, cost " + fields[2] + ", worth " + fields[3] +
        " at today's price, profit " + fields[4]);
  else
    Say("   " + detail);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 5) {
    std::fprintf(stderr, "usage: q6demo <libq6x64.so> <user id> <password> <certificate folder> [control port]\n");
    return 2;
  }
  library = dlopen(argv[1], RTLD_NOW | RTLD_LOCAL);
  if (library == nullptr) {
    std::fprintf(stderr, "cannot load %s: %s\n", argv[1], dlerror());
    return 1;
  }
  const std::string user = argv[2];
  char password[64];
  std::snprintf(password, sizeof password, "%s", argv[3]);
  const std::string certificates = argv[4];
  const int control = argc > 5 ? std::atoi(argv[5]) : 0;
  const std::string branch = "9A95", account = "1234567";

  Say("0. Logging in as " + user);
  const std::string init = Utf8(Take(Find<q6_result (*)(const char*, char*)>("init_q6")(user.c_str(), password)));
  if (init.find("Error") != std::string::npos || init.rfind("初始化成功", 0) != 0) {
    Say("   not logged in: " + init);
    Find<int (*)()>("log_out")();
    return 1;
  }
  Say("   " + init);
  const std::string ca = Utf8(Take(Find<q6_result (*)(const char*, const char*, const char*, const char*, const char*)>(
      "add_acc_ca")(branch.c_str(), account.c_str(), user.c_str(), (certificates + "/" + user).c_str(), "q6demo")));
  Say("   certificate registered: " + ca);
  const int registered = Find<int (*)(int)>("do_register")(1);
  Say(std::string("   pushed reports ") + (registered == 0 ? "asked for" : "not available"));

  OrderFilledInParts(control, branch, account);
  OrderRefused(branch, account);
  if (control != 0) DroppedAndRestored(control, user);
  Holdings(branch, account);

  Say("\n5. Logging out: " + std::to_string(Find<int (*)()>("log_out")()));
  return 0;
}
