// The example trading program. It loads the component at run time, as a
// customer's program does, runs a session step by step and prints each
// answer decoded from code page 950 to UTF-8.
//
//   q6demo <libq6x64.so> <user id> <password> <certificate folder> [control port]
//
// With a control port, the program also steers the local sandbox server
// (q6sim) to push a report and to drop the connection, which no real server
// would do on request.
#include <chrono>
#include <cstdio>
#include <cstring>
#include <string>
#include <thread>

#include "platform/clock.h"
#include "platform/codepage.h"
#include "platform/module.h"
#include "platform/socket.h"
#include "platform/sync.h"
#include "q6.h"

namespace {

void* library = nullptr;

template <typename Fn>
Fn Find(const char* name) {
  void* symbol = q6::platform::FindSymbol(library, name);
  if (symbol == nullptr) {
    std::fprintf(stderr, "the component has no export %s\n", name);
    std::exit(1);
  }
  return reinterpret_cast<Fn>(symbol);
}

std::string Utf8(std::string_view cp950) { return q6::platform::Cp950ToUtf8(cp950); }

// Prints a result string and frees it; returns its bytes.
std::string Show(const std::string& call, q6_result r) {
  static auto length = Find<unsigned (*)(q6_result)>("q6_result_length");
  static auto free_result = Find<void (*)(q6_result)>("q6_free_result");
  std::string bytes(reinterpret_cast<const char*>(r), length(r));
  std::printf("%s\n  -> %s\n", call.c_str(), Utf8(bytes).c_str());
  free_result(r);
  return bytes;
}

// One command to the sandbox's control port; returns its answer line.
std::string Steer(int port, const std::string& command) {
  using namespace q6::platform;
  SocketHandle s = OpenTcpSocket();
  uint32_t loopback = 0;
  ParseIPv4("127.0.0.1", &loopback);
  std::string answer;
  if (ConnectIPv4(s, loopback, static_cast<uint16_t>(port)) == 0) {
    std::string line = command + "\n";
    SendSome(s, line.data(), static_cast<int>(line.size()));
    char c;
    while (RecvSome(s, &c, 1) == 1 && c != '\n') answer += c;
  }
  ShutdownAndClose(s);
  std::printf("[sandbox] %s\n  -> %s\n", command.c_str(), answer.c_str());
  return answer;
}

void DrainReports() {
  auto check = Find<int (*)()>("check_response_buffer");
  auto fifo = Find<int (*)(char*)>("fifo_response");
  using Out = q6_result*;
  auto parse = Find<int (*)(const char*, Out, Out, Out, Out, Out, Out, Out, Out, Out, Out, Out, Out, Out,
                            Out, Out, Out, Out, Out, Out, Out, Out, Out, Out, Out, Out, Out)>("parse_response");
  static auto free_result = Find<void (*)(q6_result)>("q6_free_result");
  while (check() == 1) {
    char record[247];
    int n = fifo(record);
    std::printf("fifo_response(buffer)\n  -> %d: [%s]\n", n, Utf8(std::string(record, n)).c_str());
    q6_result f[26] = {};
    parse(record + 4, &f[0], &f[1], &f[2], &f[3], &f[4], &f[5], &f[6], &f[7], &f[8], &f[9], &f[10], &f[11],
          &f[12], &f[13], &f[14], &f[15], &f[16], &f[17], &f[18], &f[19], &f[20], &f[21], &f[22], &f[23],
          &f[24], &f[25]);
    std::printf("parse_response: date [%s] branch [%s] account [%s] code [%s] price [%s] quantity [%s] note [%s]\n",
                f[0], f[1], f[2], f[5], f[8], f[11], Utf8(f[15] ? f[15] : "").c_str());
    for (q6_result r : f) free_result(r);
  }
}

// A report record as the server pushes it: reply code, record type and the
// 219-character body with a few fields at their places (date, market and
// branch, account, product, price, quantity, message).
std::string SampleReport(const char* code, const std::string& branch, const std::string& account,
                         const char* note) {
  std::string body(219, ' ');
  auto put = [&body](size_t at, const std::string& text) { body.replace(at, text.size(), text); };
  put(0, "20261212");
  put(8, "S" + branch);
  put(16, account);
  put(34, "2330");
  put(49, "0005820000");  // price field, four decimals
  put(72, "000001");
  put(108, note);
  return std::string(code) + "01" + body;
}

bool WaitForReport(void* event) {
  return q6::platform::WaitNamedEventHandle(event, 5000);
}

// Shows the reports the server pushed after an order step: waits a moment
// for the report event, then drains the store.
void ShowPushedReports(void* event) {
  if (event == nullptr) return;
  bool signalled = q6::platform::WaitNamedEventHandle(event, 1000);
  std::printf("pushed reports:%s\n", signalled ? "" : " none within a second");
  if (signalled) DrainReports();
}

// The order identifiers an acknowledgement carries (empty when the text is
// no acceptance): sequence and number, at the offsets of its layout.
struct OrderIds {
  std::string sequence, number;
};
OrderIds IdsOf(const std::string& ack, size_t sequence_at, size_t number_at) {
  if (ack.size() < sequence_at + 6 || ack.compare(0, 2, "01") != 0) return {};
  std::string number = ack.substr(number_at, 5);
  std::printf("  (accepted: order sequence %s, order number %s)\n", ack.substr(sequence_at, 6).c_str(), number.c_str());
  return {ack.substr(sequence_at, 6), number};
}

using Text7 = q6_result (*)(const char*, const char*, const char*, const char*, const char*, const char*, const char*);

// A stock order that stays working (a buy below the market), its price
// change and its cancel; then a buy at the market that fills.
void TradeStock(void* event) {
  auto order2 = Find<q6_result (*)(const char*, const char*, const char*, const char*, const char*, const char*,
                                   const char*, const char*, const char*)>("stock_order2");
  auto change = Find<q6_result (*)(const char*, const char*, const char*, const char*, const char*, const char*,
                                   const char*, const char*, const char*, const char*, const char*)>("stock_change");
  auto cancel = Find<q6_result (*)(const char*, const char*, const char*, const char*, const char*, const char*,
                                   const char*, const char*)>("stock_cancel");
  std::printf("\n== stock: order, price change, cancel ==\n");
  OrderIds ids = IdsOf(Show("stock_order2(\"B\", \"9A95\", \"1234567\", \"2330\", \"00\", \"580\", \"1\", \" \", \"ROD\")",
                            order2("B", "9A95", "1234567", "2330", "00", "580", "1", " ", "ROD")),
                       38, 66);
  ShowPushedReports(event);
  if (!ids.sequence.empty()) {
    Show("stock_change(\"B\", \"9A95\", \"1234567\", \"2330\", \"00\", \"" + ids.sequence + "\", \"" + ids.number +
             "\", \"0\", \"ROD\", \"590\", \" \")",
         change("B", "9A95", "1234567", "2330", "00", ids.sequence.c_str(), ids.number.c_str(), "0", "ROD", "590", " "));
    ShowPushedReports(event);
    Show("stock_cancel(\"B\", \"9A95\", \"1234567\", \"2330\", \"00\", \"" + ids.sequence + "\", \"" + ids.number +
             "\", \"0\")",
         cancel("B", "9A95", "1234567", "2330", "00", ids.sequence.c_str(), ids.number.c_str(), "0"));
    ShowPushedReports(event);
  }
  std::printf("\n== stock: a buy at the market price fills at once ==\n");
  IdsOf(Show("stock_order2(\"B\", \"9A95\", \"1234567\", \"2330\", \"00\", \"600\", \"2\", \" \", \"ROD\")",
             order2("B", "9A95", "1234567", "2330", "00", "600", "2", " ", "ROD")),
        38, 66);
  ShowPushedReports(event);
}

// A futures spread below its price (it stays working) and its cancel; an
// options combination (never "ROD"), which the sandbox cancels at once when
// it does not fill, so that the cancel asked for afterwards is refused.
void TradeSpreadAndCombination(void* event) {
  auto future_order = Find<q6_result (*)(const char*, const char*, const char*, const char*, const char*,
                                         const char*, const char*, const char*, const char*)>("future_order");
  auto option_order = Find<q6_result (*)(const char*, const char*, const char*, const char*, const char*,
                                         const char*, const char*, const char*, const char*, const char*,
                                         const char*, const char*)>("option_order");
  auto future_cancel = Find<Text7>("future_cancel");
  auto option_cancel = Find<Text7>("option_cancel");
  std::printf("\n== futures spread: order and cancel ==\n");
  OrderIds spread = IdsOf(
      Show("future_order(\"B\", \"F000000\", \"7654321\", \"TXFA7/B7\", \"30\", \"1\", \"LMT\", \"ROD\", \"0\")",
           future_order("B", "F000000", "7654321", "TXFA7/B7", "30", "1", "LMT", "ROD", "0")),
      55, 49);
  ShowPushedReports(event);
  if (!spread.sequence.empty()) {
    Show("future_cancel(\"F000000\", \"7654321\", \"TXFA7\", \"" + spread.sequence + "\", \"" + spread.number +
             "\", \"0\", \"0\")",
         future_cancel("F000000", "7654321", "TXFA7", spread.sequence.c_str(), spread.number.c_str(), "0", "0"));
    ShowPushedReports(event);
  }
  std::printf("\n== options combination: order and cancel ==\n");
  OrderIds combination = IdsOf(
      Show("option_order(\"B\", \"F000000\", \"7654321\", \"TXO17500L7\", \"3\", \"1\", \"LMT\", \"IOC\", \"0\", "
           "\"C\", \"S\", \"TXO17600L7\")",
           option_order("B", "F000000", "7654321", "TXO17500L7", "3", "1", "LMT", "IOC", "0", "C", "S", "TXO17600L7")),
      60, 54);
  ShowPushedReports(event);
  if (!combination.sequence.empty()) {
    Show("option_cancel(\"F000000\", \"7654321\", \"TXO17500L7\", \"" + combination.sequence + "\", \"" +
             combination.number + "\", \"0\", \"0\")",
         option_cancel("F000000", "7654321", "TXO17500L7", combination.sequence.c_str(), combination.number.c_str(),
                       "0", "0"));
    ShowPushedReports(event);
  }
}


// ---------------------------------------------------------------------------
// Queries: positions, orders, balances, money figures and the day's reports.
// ---------------------------------------------------------------------------

// Today as YYYYMMDD, for the date ranges of the order and history queries.
std::string TodayText() {
  const q6::platform::LocalTime t = q6::platform::SystemClock().Now();
  char text[16];
  std::snprintf(text, sizeof text, "%04d%02d%02d", t.year % 10000, t.month % 100, t.day % 100);
  return text;
}

// Long results are shown by their head and size.
void ShowLong(const std::string& call, q6_result r, size_t head) {
  static auto length = Find<unsigned (*)(q6_result)>("q6_result_length");
  static auto free_result = Find<void (*)(q6_result)>("q6_free_result");
  std::string bytes(reinterpret_cast<const char*>(r), length(r));
  free_result(r);
  std::printf("%s\n  -> %zu bytes: [%s]%s\n", call.c_str(), bytes.size(), Utf8(bytes.substr(0, head)).c_str(),
              bytes.size() > head ? " ..." : "");
}

void ShowQueries() {
  using Text2 = q6_result (*)(const char*, const char*);
  using Text4 = q6_result (*)(const char*, const char*, const char*, const char*);
  using Text9 = q6_result (*)(const char*, const char*, const char*, const char*, const char*, const char*,
                              const char*, const char*, const char*);
  using Text11 = q6_result (*)(const char*, const char*, const char*, const char*, const char*, const char*,
                               const char*, const char*, const char*, const char*, const char*);
  const std::string today = TodayText();

  std::printf("\n== queries: futures and options positions and orders ==\n");
  ShowLong("fo_unsettled_qry(\"0000\", \"0010\", \"0000\", \"0000\", \"0\", \"\", \"F000000\", \"7654321\", \"0\", "
           "\"0\", \"30\")  (208-byte head, 192-byte positions)",
           Find<Text11>("fo_unsettled_qry")("0000", "0010", "0000", "0000", "0", "", "F000000", "7654321", "0", "0",
                                            "30"),
           260);
  ShowLong("fo_order_qry2(\"F000000\", \"7654321\", \"\", \"0\", \"0\", \"0\", \"0\", \"" + today + "\", \"" + today +
               "\", \" \", \" \")  (43-byte head with the count, 193-byte orders, every page joined)",
           Find<Text11>("fo_order_qry2")("F000000", "7654321", "", "0", "0", "0", "0", today.c_str(), today.c_str(),
                                         " ", " "),
           43 + 100);
  ShowLong("fo_returned_order_qry(\"F000000\", \"7654321\")",
           Find<Text2>("fo_returned_order_qry")("F000000", "7654321"), 120);

  std::printf("\n== queries: stock balance and unrealised profit and loss ==\n");
  ShowLong("stock_balance_qry(\"0000\", \"0010\", \"0000\", \"0000\", \"0\", \"\", \"9A95\", \"1234567\", \"30\")",
           Find<Text9>("stock_balance_qry")("0000", "0010", "0000", "0000", "0", "", "9A95", "1234567", "30"), 160);
  Show("stock_balance_sum(\"9A95\", \"1234567\", \"0\", \"0\")",
       Find<Text4>("stock_balance_sum")("9A95", "1234567", "0", "0"));
  Show("stock_balance_detail(\"9A95\", \"1234567\", \"\", \"0\")",
       Find<Text4>("stock_balance_detail")("9A95", "1234567", "", "0"));

  std::printf("\n== queries: futures and options money figures (each figure 20 characters) ==\n");
  ShowLong("fo_get_day_info(\"F000000\", \"7654321\")", Find<Text2>("fo_get_day_info")("F000000", "7654321"),
           14 + 4 + 3 * 20);
  ShowLong("fo_get_hist_info(\"F000000\", \"7654321\", \"" + today + "\", \"" + today + "\")",
           Find<Text4>("fo_get_hist_info")("F000000", "7654321", today.c_str(), today.c_str()), 7 * 20 + 4 + 23);
  Show("fo_get_hist_info(\"F000000\", \"7654321\", \"20000101\", \"" + today + "\")  (older than two months)",
       Find<Text4>("fo_get_hist_info")("F000000", "7654321", "20000101", today.c_str()));

  std::printf("\n== the day's reports recalled from the server ==\n");
  ShowLong("get_response()  (five-digit count, 245-character reports)",
           Find<q6_result (*)()>("get_response")(), 5 + 245);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 5) {
    std::fprintf(stderr, "usage: q6demo <libq6x64.so> <user id> <password> <certificate folder> [control port]\n");
    return 2;
  }
  library = q6::platform::LoadLibraryFile(argv[1]);
  if (library == nullptr) {
    std::fprintf(stderr, "cannot load %s\n", argv[1]);
    return 1;
  }
  const std::string user = argv[2];
  char password[64];
  std::snprintf(password, sizeof password, "%s", argv[3]);
  const std::string certificates = argv[4];
  const int control = argc > 5 ? std::atoi(argv[5]) : 0;

  using Text0 = q6_result (*)();
  using Text2 = q6_result (*)(const char*, const char*);
  Show("show_version()", Find<Text0>("show_version")());
  Show("change_echo()", Find<Text0>("change_echo")());
  Show("change_echo()", Find<Text0>("change_echo")());

  std::string init = Show("init_q6(\"" + user + "\", password)",
                          Find<q6_result (*)(const char*, char*)>("init_q6")(user.c_str(), password));
  std::printf("  (the password buffer now begins with %02X %02X)\n", static_cast<unsigned char>(password[0]),
              static_cast<unsigned char>(password[1]));
  if (init.find("Error") != std::string::npos || init.rfind("\xAA\xEC", 0) != 0) {
    // Anything but the success text (it begins with the first character of
    // the success message) ends the example here.
    std::printf("log_out()\n  -> %d\n", Find<int (*)()>("log_out")());
    return 1;
  }
  Show("show_ip()", Find<Text0>("show_ip")());
  Show("show_version()", Find<Text0>("show_version")());
  Show("show_list2()", Find<Text0>("show_list2")());

  const std::string branch = "9A95", account = "1234567";
  Show("add_acc_ca(\"" + branch + "\", \"" + account + "\", \"" + user + "\", certificate folder, password)",
       Find<q6_result (*)(const char*, const char*, const char*, const char*, const char*)>("add_acc_ca")(
           branch.c_str(), account.c_str(), user.c_str(), (certificates + "/" + user).c_str(), "q6demo"));
  Show("verify_ca_pass(\"" + branch + "\", \"" + account + "\")  (empty: the certificate is usable)",
       Find<Text2>("verify_ca_pass")(branch.c_str(), account.c_str()));
  std::printf("do_register(1)\n  -> %d\n", Find<int (*)(int)>("do_register")(1));

  Show("get_response_evtname()", Find<Text0>("get_response_evtname")());
  void* event = Find<void* (*)()>("get_response_evt")();
  std::printf("get_response_evt()\n  -> %s\n", event ? "a handle to the report event" : "no handle");

  TradeStock(event);
  TradeSpreadAndCombination(event);
  ShowQueries();

  if (control != 0 && event != nullptr) {
    std::printf("\n== reports and reconnection ==\n");
    Steer(control, "push " + user + " " + SampleReport("95", branch, account, "sample fill report"));
    std::printf("waiting for the report event ...\n  -> %s\n", WaitForReport(event) ? "signalled" : "not signalled");
    DrainReports();

    Steer(control, "drop " + user);
    std::printf("waiting for the component to reconnect by itself ...\n");
    std::this_thread::sleep_for(std::chrono::seconds(3));
    Show("show_ip()", Find<Text0>("show_ip")());
    Steer(control, "push " + user + " " + SampleReport("96", branch, account, "report after reconnection"));
    std::printf("waiting for the report event ...\n  -> %s\n", WaitForReport(event) ? "signalled" : "not signalled");
    DrainReports();
  }
  if (event) Find<void (*)(void*)>("q6_close_event")(event);

  std::printf("log_out()\n  -> %d\n", Find<int (*)()>("log_out")());
  Show("show_list2()  (empty after log_out)", Find<Text0>("show_list2")());
  return 0;
}
