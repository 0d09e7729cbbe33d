// A sandbox server on free loopback ports with one user, driven by a fake
// clock, and a client helper that logs in.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <mutex>
#include <vector>

#include "sim/sim_server.h"
#include "sim_client.h"
#include "support/fake_clock.h"

namespace q6sim::testing {

inline constexpr char kUser[] = "DEMO000001";
// "示範" in code page 950.
inline constexpr char kBig5Sample[] = "\xa5\xdc\xbd\x64";

// Port 0 for all three lets the system pick free ports at Start; tests read the chosen order port
// back through server_->OrderPort().
inline Config TestConfig() {
  Config config;
  config.order_port = config.test_port = config.control_port = 0;
  User user;
  user.id = kUser;
  user.password = "demo1234";
  user.login_flag = '2';
  user.accounts.push_back({'S', "9A95", "1234567", std::string(kBig5Sample) + " stock"});
  // Branch and account joined, "F000000" + "7654321", give the kFoAccount string the query tests
  // send.
  user.accounts.push_back({'F', "F000000", "7654321", "futures"});
  config.users.push_back(user);
  config.expiry = "20261231";
  config.version_numbers[0] = 3;
  config.version_numbers[1] = 0x01020304;
  return config;
}

// Cuts or pads the id to 10 bytes and the password to 16, then appends "V":
// LoginBody("DEMO000001", "demo1234") is the id, the password plus 8 spaces, and "V", 27 bytes.
inline std::string LoginBody(const std::string& id, const std::string& password) {
  std::string body = id.substr(0, 10);
  body.resize(10, ' ');
  body += password.substr(0, 16);
  body.resize(26, ' ');
  return body + "V";
}

class SimServerTest : public ::testing::Test {
 protected:
  void Start(Config config = TestConfig()) {
    // The trace callback may run on the server's own threads, so every append and every Trace()
    // copy goes through trace_mutex_.
    server_ = std::make_unique<Server>(std::move(config), &clock_, [this](const std::string& line) {
      std::lock_guard<std::mutex> lock(trace_mutex_);
      trace_.push_back(line);
    });
    ASSERT_TRUE(server_->Start());
  }
  void TearDown() override {
    // server_ stays null when a test never called Start.
    if (server_) server_->Stop();
  }

  std::unique_ptr<SimClient> Connect() { return std::make_unique<SimClient>(server_->OrderPort()); }

  // Returns whatever frame arrives next, so a pushed report still waiting is returned in place of
  // the reply; tests drain pushes with NextPush first. Gives nullopt when the send fails.
  std::optional<RawFrame> Ask(SimClient& client, uint32_t tr, std::string_view body,
                              uint32_t handle = kGoodHandle) {
    if (!client.Send(tr, kUser, handle, body)) return std::nullopt;
    return client.Read();
  }

  void LogIn(SimClient& client) {
    auto reply = Ask(client, 20000, LoginBody(kUser, "demo1234"));
    ASSERT_TRUE(reply);
    ASSERT_EQ(reply->body.find("Error"), std::string::npos);
  }

  std::vector<std::string> Trace() {
    std::lock_guard<std::mutex> lock(trace_mutex_);
    return trace_;
  }

  q6::testing::FakeClock clock_;
  std::unique_ptr<Server> server_;
  std::mutex trace_mutex_;
  std::vector<std::string> trace_;
};

}  // namespace q6sim::testing
