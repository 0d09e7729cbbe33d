// Fakes of the order ports: an account table, a token source that hands
// out numbered tokens, a channel that records what it is given, and a log.
#pragma once

#include <atomic>
#include <mutex>
#include <string>
#include <vector>

#include "core/account_table.h"
#include "orders/order_ports.h"
#include "support/fake_accounts.h"
#include "support/fake_clock.h"

namespace q6::orders::testing {

using q6::testing::FakeAccounts;

class FakeTokens : public TokenSource {
 public:
  std::atomic<int> taken{0};
  bool fail = false;

  TakenToken TakeSignToken(std::string_view, std::string_view) override {
    if (fail) return {false, "", "Error: CA"};
    return {true, "TOKEN" + std::to_string(1000 + taken++), ""};
  }
};

class FakeChannel : public session::RequestChannel {
 public:
  struct Sent {
    std::string caller;
    std::string body;
    uint32_t tr_code;
    bool direct;
  };
  std::vector<Sent> sent;  // guarded by mutex
  std::mutex mutex;
  bool fail = false;
  std::string reply = "REPLY";

  SendOutcome Send(const char* caller, std::string_view body, uint32_t tr_code) override {
    return Record(caller, body, tr_code, false);
  }
  SendOutcome SendDirect(const char* caller, std::string_view body, uint32_t tr_code) override {
    return Record(caller, body, tr_code, true);
  }
  std::string AwaitReply(const char*, uint32_t handle) override { return reply + "#" + std::to_string(handle); }
  std::optional<std::vector<uint8_t>> TakeRawReply(uint32_t) override { return std::nullopt; }

 private:
  SendOutcome Record(const char* caller, std::string_view body, uint32_t tr_code, bool direct) {
    if (fail) return {0, "socket down"};
    std::lock_guard<std::mutex> lock(mutex);
    sent.push_back({std::string(caller), std::string(body), tr_code, direct});
    return {static_cast<uint32_t>(sent.size()), ""};
  }
};

class FakeLog : public OrderLog {
 public:
  void Write(uint32_t, const std::string&) override {}
};

// The ports wired to fakes, and a session that may order.
struct OrderRig {
  FakeAccounts accounts;
  FakeTokens tokens;
  FakeChannel channel;
  q6::testing::FakeClock clock;
  FakeLog log;
  OrderPorts ports{accounts, tokens, channel, clock, log};
  SessionFacts session{true, true, 1, "USER000001", "1"};
};

}  // namespace q6::orders::testing
