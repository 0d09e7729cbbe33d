// Fakes of the query ports: an account table, a channel that records what
// it is sent and answers from a script, and a log.
#pragma once

#include <deque>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "queries/query_ports.h"
#include "queries/query_rate_limit.h"
#include "support/fake_accounts.h"
#include "support/fake_clock.h"

namespace q6::queries::testing {

using q6::testing::FakeAccounts;

// One scripted answer: the reply text and, for a binary reply, its body.
struct Scripted {
  std::string text;
  std::optional<std::vector<uint8_t>> raw;
};

class FakeChannel : public session::RequestChannel {
 public:
  struct Sent {
    std::string caller;
    std::string body;
    uint32_t tr_code;
  };
  std::vector<Sent> sent;      // guarded by mutex
  std::deque<Scripted> answers;  // guarded by mutex; "REPLY" when empty
  std::mutex mutex;
  bool fail = false;

  void Answer(std::string text, std::optional<std::vector<uint8_t>> raw = std::nullopt) {
    answers.push_back({std::move(text), std::move(raw)});
  }

  SendOutcome Send(const char* caller, std::string_view body, uint32_t tr_code) override {
    if (fail) return {0, "socket down"};
    std::lock_guard<std::mutex> lock(mutex);
    sent.push_back({caller, std::string(body), tr_code});
    return {static_cast<uint32_t>(sent.size()), ""};
  }
  SendOutcome SendDirect(const char*, std::string_view, uint32_t) override { return {0, "not for queries"}; }
  std::string AwaitReply(const char*, uint32_t) override {
    std::lock_guard<std::mutex> lock(mutex);
    if (answers.empty()) return "REPLY";
    current_ = answers.front();
    answers.pop_front();
    return current_.text;
  }
  std::optional<std::vector<uint8_t>> TakeRawReply(uint32_t) override {
    std::lock_guard<std::mutex> lock(mutex);
    return std::exchange(current_.raw, std::nullopt);
  }

 private:
  Scripted current_;
};

class FakeLog : public QueryLog {
 public:
  void Write(uint32_t, const std::string&) override {}
};

// The ports wired to fakes, and a session that may query.
struct QueryRig {
  FakeAccounts accounts;
  FakeChannel channel;
  QueryRateLimits rate_limits;
  q6::testing::FakeClock clock;
  FakeLog log;
  QueryPorts ports{accounts, channel, rate_limits, clock, log};
  QuerySession session{true, true, "USER000001"};
};

}  // namespace q6::queries::testing
