// Reports on a listener thread: every report the server pushes reaches the
// callback as it is stored (the listener waits on the component's report
// event), and the tracked orders follow them. With the sandbox's control
// port (Q6_SANDBOX_CONTROL), the example also drops the connection: calls
// fail while it is down, the component reconnects by itself, and reports
// flow again afterwards (Linux only: the control client below).
#ifndef _WIN32
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>
#endif

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <iostream>
#include <mutex>
#include <string>
#include <thread>

#include "q6/q6.hpp"

using namespace std::chrono_literals;

// One command to the sandbox's control port (not a feature of a real server).
bool Sandbox(int port, const std::string& command) {
#ifdef _WIN32
  (void)port;
  (void)command;
  return false;
#else
  int s = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in to{};
  to.sin_family = AF_INET;
  to.sin_port = htons(static_cast<uint16_t>(port));
  to.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  std::string line = command + "\n", answer;
  bool ok = connect(s, reinterpret_cast<sockaddr*>(&to), sizeof to) == 0 &&
            send(s, line.data(), line.size(), 0) == static_cast<ssize_t>(line.size());
  char c;
  while (ok && recv(s, &c, 1, 0) == 1 && c != '\n') answer += c;
  close(s);
  return answer.rfind("OK", 0) == 0;
#endif
}

int main() {
  const char* certificate = std::getenv("Q6_CERTIFICATES");
  const char* control = std::getenv("Q6_SANDBOX_CONTROL");
  std::mutex print;
  std::atomic<int> fills{0};
  try {
    q6::Session session("DEMO000001", "demo1234");
    session.register_certificate(certificate ? certificate : ".", "q6demo");
    session.listen(
        [&](const q6::Report& r) {
          std::lock_guard<std::mutex> lock(print);
          std::cout << "report " << r.reply_code << "/" << r.record_type << " order " << r.id.number << " "
                    << r.code << " quantity " << r.quantity << " at " << r.price.value_or(q6::Price()) << " ["
                    << r.message << "]\n";
          if (r.is_fill()) ++fills;
        },
        [&](bool ready) {
          std::lock_guard<std::mutex> lock(print);
          std::cout << (ready ? "session ready again\n" : "session not ready (reconnecting, or over)\n");
        });
    const q6::Account stock = session.account('S').value();
    const q6::StockOrder buy{q6::Side::buy, stock.branch, stock.account, "2317", 1, q6::Price("105.5")};
    session.wait_until_done(session.place(buy), 30s);

    const bool dropped = control != nullptr && Sandbox(std::atoi(control), "drop DEMO000001");
    if (dropped) {
      // Queries are safe to repeat: ask until one goes through again.
      q6::Outcome<std::vector<q6::Holding>> asked = session.try_holdings(stock);
      for (int i = 0; i < 300 && !asked; ++i) {
        std::cout << "while down: " << q6::kind_name(asked.kind()) << ": " << asked.error().text() << "\n";
        std::this_thread::sleep_for(100ms);
        asked = session.try_holdings(stock);
      }
      std::cout << "connection back: " << (asked ? "yes" : "no") << ", ready " << session.ready() << "\n";
      session.wait_until_done(session.place(buy), 30s);
    }
    const int expected = dropped ? 2 : 1;
    for (int i = 0; i < 300 && fills < expected; ++i) std::this_thread::sleep_for(100ms);
    session.stop_listening();
    std::cout << fills << " fill reports\n";
    return fills >= expected ? 0 : 1;
  } catch (const q6::Error& e) {
    std::cerr << e.what() << "\n";
    return 1;
  }
}
