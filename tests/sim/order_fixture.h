// A strict, verifying sandbox with configured prices, and a client that has
// logged in, registered its certificate and asked for reports, ready to
// send orders: each with a fresh signature token (as the client's signing
// worker makes them), the user id and a record written here from the
// record layouts.
#pragma once

#include <string>

#include "server_fixture.h"
#include "support/temp_folder.h"
#include "test_certificates.h"

namespace q6sim::testing {

// Writes text at offset of a record.
inline void At(std::string* record, size_t offset, std::string_view text) { record->replace(offset, text.size(), text); }

class SimOrderTest : public SimServerTest {
 protected:
  void SetUp() override {
    Config config = TestConfig();
    config.strict = true;
    config.ca = pki_.ca_path();
    config.users[0].certificate = pki_.user_path();
    config.prices["2317"] = 100'000000;      // stock
    config.prices["TXFA7"] = 17500'000000;   // futures
    config.prices["TXFA7/B7"] = 35'000000;   // futures spread
    config.prices["TXO17500L7"] = 120'500000;  // options
    // These tests are about records: orders on products without a price
    // stay working instead of being refused.
    config.market.refuse_unknown_products = false;
    Configure(config);
    Start(config);
    client_ = Connect();
    LogIn(*client_);
    auto cert = Ask(*client_, 100040, CertificateBody(pki_.Sign("EMO000001-77-1"), kUser));
    ASSERT_TRUE(cert);
    ASSERT_EQ(cert->body, "OK");
    std::string entry = std::string(kUser) + std::string(14, ' ') + "00000004";
    ASSERT_TRUE(client_->Send(50002, kUser, kGoodHandle, "Y001" + entry));
    server_->ClearReceived();
  }

  virtual void Configure(Config&) {}

  // A fresh token, as the client sends one per order.
  std::string Token() { return SignToken(pki_.Sign("EMO000001-99-" + std::to_string(++counter_)), kUser); }

  std::optional<RawFrame> Order(uint32_t tr, const std::string& record, const std::string& token = "") {
    return Ask(*client_, tr, (token.empty() ? Token() : token) + kUser + record);
  }
  std::string Reply(uint32_t tr, const std::string& record) {
    auto frame = Order(tr, record);
    return frame ? frame->body : "(no reply)";
  }
  // The next frame from the server (a pushed report).
  std::string NextPush() {
    auto frame = client_->Read();
    return frame ? frame->body : "(nothing pushed)";
  }

  q6::testing::TempFolder folder_;
  TestPki pki_{folder_, "orders", kUser};
  std::unique_ptr<SimClient> client_;
  int counter_ = 0;
};

}  // namespace q6sim::testing
