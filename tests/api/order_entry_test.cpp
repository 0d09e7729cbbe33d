// The order exports' wiring that lives outside the flows.
#include <gtest/gtest.h>

#include <thread>

#include "api/order_entry.h"
#include "cert/cert_fakes.h"
#include "q6/texts.h"
#include "support/fake_clock.h"
#include "support/wait_for.h"

namespace q6::api {
namespace {

// An order whose user's certificate entry goes away while it waits for a
// token (here: the signing fails) gets no empty token to send: it is refused
// as having no certificate.
TEST(CacheTokenSource, AnEntryGoneWhileWaitingGivesNoToken) {
  testing::CountingClock clock;
  OperationLog log{clock, [](const char*) {}};
  cert::FakeSigner signer;
  cert::FakeSession session;
  session.login_user = "NOBODY    ";
  session.holders["9A95/1234567"] = "A123456789";
  cert::CertCache cache(clock, log, signer, session);
  cache.SetRegistrationWaitMs(0);
  cache.SetTokenWaitMs(5000);
  cache.AddAccountCa("9A95", "1234567", "A123456789", "/certs/A123456789", "wrong");
  CacheTokenSource tokens(cache);
  orders::TakenToken taken;
  const uint64_t reads = clock.Reads();  // a token waiter reads it once before it waits
  std::thread order([&] { taken = tokens.TakeSignToken("9A95", "1234567"); });
  ASSERT_TRUE(testing::WaitFor([&] { return clock.Reads() > reads; }));  // the order waits
  cache.SignNextToken();  // fails: the entry is removed and its waiters woken
  order.join();
  EXPECT_FALSE(taken.ok);
  EXPECT_EQ(taken.error, text::kCertErrorCa);
}

}  // namespace
}  // namespace q6::api
