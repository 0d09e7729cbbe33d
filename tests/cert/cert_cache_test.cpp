#include "cert/cert_cache.h"

#include <gtest/gtest.h>

#include <cstdio>

#include "cert/sign_token.h"
#include "cert_fakes.h"
#include "q6/texts.h"
#include "support/fake_clock.h"

namespace q6::cert {
namespace {

std::string Format(const char* format, const std::string& value) {
  char text[512];
  std::snprintf(text, sizeof text, format, value.c_str());
  return text;
}

class CertCacheTest : public ::testing::Test {
 protected:
  CertCacheTest() : cache_(clock_, log_, signer_, session_) {
    session_.holders["9A95/0001234"] = "A123456789";
    session_.holders["9A95/0005678"] = "B987654321";
  }

  std::string Add(const std::string& user, const std::string& pass = "q6demo") {
    return cache_.AddAccountCa("9A95", "0001234", user, "/certs/" + user, pass);
  }

  testing::FakeClock clock_;
  OperationLog log_{clock_, [](const char*) {}};
  FakeSigner signer_;
  FakeSession session_;
  CertCache cache_;
};

// Without the worker thread: the test runs each worker round itself.
TEST_F(CertCacheTest, WorkerKeepsPreCaTokensAndSignsAgainWhenOneIsTaken) {
  session_.login_user = "NOBODY    ";  // no TR100040 here
  cache_.SetRegistrationWaitMs(0);
  cache_.SetPreCa(2);
  Add("A123456");
  clock_.Set(5000);
  EXPECT_TRUE(cache_.SignNextToken());
  EXPECT_TRUE(cache_.SignNextToken());
  EXPECT_FALSE(cache_.SignNextToken());  // full
  EXPECT_EQ(signer_.Signed(), (std::vector<std::string>{"123456   -5000-1", "123456   -5000-2"}));

  TokenResult first = cache_.TakeSignToken("A123456   ");
  EXPECT_EQ(first.status, 0);
  EXPECT_EQ(first.token, *BuildSignToken("SIG+123456   -5000-1", "A123456   "));
  EXPECT_TRUE(cache_.SignNextToken());  // refills the one taken
  EXPECT_EQ(cache_.ReadyTokens("A123456   "), 2u);

  cache_.SetPreCa(0);  // counts as 1, so a token is still made
  EXPECT_EQ(cache_.TakeSignToken("A123456   ").status, 0);
  EXPECT_EQ(cache_.TakeSignToken("A123456   ").status, 0);
  EXPECT_TRUE(cache_.SignNextToken());
  EXPECT_FALSE(cache_.SignNextToken());
}

// The refill waits while orders go out: only with every queue at or above
// half of PRE_CA and a token taken less than kRefillQuietMs ago.
TEST_F(CertCacheTest, RefillWaitsForAQuietMomentUnlessAQueueRunsLow) {
  session_.login_user = "NOBODY    ";
  cache_.SetRegistrationWaitMs(0);
  cache_.SetPreCa(4);
  Add("A123456");
  clock_.Set(5000);
  EXPECT_EQ(cache_.RefillDeferralMs(), 0u);  // nothing taken yet
  for (int i = 0; i < 4; ++i) ASSERT_TRUE(cache_.SignNextToken());

  ASSERT_EQ(cache_.TakeSignToken("A123456   ").status, 0);  // 3 left: above the mark
  EXPECT_EQ(cache_.RefillDeferralMs(), CertCache::kRefillQuietMs);
  clock_.Set(5000 + CertCache::kRefillQuietMs - 1);
  EXPECT_EQ(cache_.RefillDeferralMs(), 1u);
  clock_.Set(5000 + CertCache::kRefillQuietMs);
  EXPECT_EQ(cache_.RefillDeferralMs(), 0u);  // quiet long enough

  ASSERT_EQ(cache_.TakeSignToken("A123456   ").status, 0);  // 2 left: at the mark, still waits
  EXPECT_GT(cache_.RefillDeferralMs(), 0u);
  ASSERT_EQ(cache_.TakeSignToken("A123456   ").status, 0);  // 1 left: below it, signs at once
  EXPECT_EQ(cache_.RefillDeferralMs(), 0u);
}

TEST_F(CertCacheTest, TokenWaitIsBoundedAndUnknownUsersGetErrorCa) {
  session_.login_user = "NOBODY    ";
  cache_.SetRegistrationWaitMs(0);
  cache_.SetTokenWaitMs(1);
  Add("A123456789");
  TokenResult waited = cache_.TakeSignToken("A123456789");  // no worker: nothing comes
  EXPECT_EQ(waited.status, -1);
  EXPECT_EQ(waited.error, text::kCertErrorCa);

  EXPECT_EQ(cache_.TakeSignTokenForAccount("9A95", "0005678").status, -1);  // B never registered
  EXPECT_EQ(cache_.TakeSignTokenForAccount("9A95", "0009999").status, -1);  // not an account
  EXPECT_EQ(cache_.TakeSignTokenForAccount("", "0001234").error, text::kCertErrorCa);
}

TEST_F(CertCacheTest, WrongPasswordIsStoredAndALaterGoodRegistrationSucceeds) {
  cache_.StartWorker();
  EXPECT_EQ(Add("A123456789", "wrong"), Format(text::kCertRegistrationFailed, "wrong password"));
  EXPECT_FALSE(cache_.HasEntry("A123456789"));
  EXPECT_EQ(cache_.VerifyCaPass("9A95", "0001234"), "wrong password");
  EXPECT_EQ(cache_.TakeSignTokenForAccount("9A95", "0001234").status, -1);
  EXPECT_TRUE(cache_.Registrations().empty());
  EXPECT_TRUE(session_.sent.empty());

  EXPECT_EQ(Add("A123456789"), Format(text::kCertRegistered, "A123456789"));
  EXPECT_EQ(cache_.VerifyCaPass("9A95", "0001234"), "");
  EXPECT_EQ(cache_.TakeSignTokenForAccount("9A95", "0001234").status, 0);
}

// Before init_q6 nothing can sign (the signing library and its worker come
// with the session): every registration is refused at once and nothing of
// it is kept, so the session's own registration starts clean.
TEST_F(CertCacheTest, RegistrationBeforeTheSessionIsRefusedAndLeavesNothingBehind) {
  session_.started = false;
  const std::string refused = Format(text::kCertRegistrationFailed, text::kNotLoggedIn);
  EXPECT_EQ(Add("A123456789", "wrong"), refused);
  EXPECT_EQ(Add("A123456789"), refused);
  EXPECT_FALSE(cache_.HasEntry("A123456789"));
  EXPECT_TRUE(cache_.Registrations().empty());

  session_.started = true;
  cache_.StartWorker();
  EXPECT_EQ(Add("A123456789"), Format(text::kCertRegistered, "A123456789"));
  EXPECT_EQ(cache_.VerifyCaPass("9A95", "0001234"), "");
  EXPECT_TRUE(session_.verified);
}

// The wait for the first token may end before the worker has signed (a slow
// signer): the login user's announcement then needs a token, and credentials
// that fail meanwhile are refused, not announced with an empty token.
TEST_F(CertCacheTest, SigningThatFailsAfterTheWaitStillFailsTheRegistration) {
  cache_.SetRegistrationWaitMs(0);
  cache_.StartWorker();
  EXPECT_EQ(Add("A123456789", "wrong"), Format(text::kCertRegistrationFailed, "wrong password"));
  EXPECT_TRUE(session_.sent.empty());
  EXPECT_FALSE(session_.verified);
  EXPECT_TRUE(cache_.Registrations().empty());
}

// A registration not signed yet is replaced by a later one with other
// credentials, so a mistyped password is corrected at once; one that has
// signed keeps its credentials.
TEST_F(CertCacheTest, AnUnsignedRegistrationIsReplacedByALaterOne) {
  session_.login_user = "NOBODY    ";
  cache_.SetRegistrationWaitMs(0);
  Add("B987654321", "wrong");
  Add("B987654321");
  EXPECT_TRUE(cache_.SignNextToken());
  EXPECT_EQ(cache_.VerifyCaPass("9A95", "0005678"), "");
  EXPECT_EQ(cache_.ReadyTokens("B987654321"), 1u);

  Add("B987654321", "wrong");  // signed already: the working credentials stay
  EXPECT_TRUE(cache_.SignNextToken());
  EXPECT_EQ(cache_.ReadyTokens("B987654321"), 2u);
}

TEST_F(CertCacheTest, VerifyCaPassNamesWhatIsMissing) {
  EXPECT_EQ(cache_.VerifyCaPass("9A95", "0009999"), text::kCertAccountNotListed);
  EXPECT_EQ(cache_.VerifyCaPass("9A95", "0005678"), text::kCertRegisterFirst);
  EXPECT_EQ(cache_.AddAccountCa("9A95", "0001234", "A123456789", "", "q6demo"), text::kParameterLengthWrong);
}

TEST_F(CertCacheTest, SignatureTooLongForTheTokenFailsTheRegistration) {
  signer_.OverrideSignature(std::string(5000, 'M'));
  cache_.StartWorker();
  std::string result = Add("A123456789");
  EXPECT_EQ(result.rfind(Format(text::kCertRegistrationFailed, "").substr(0, 20), 0), 0u) << result;
  EXPECT_NE(result.find("5000"), std::string::npos) << result;
  EXPECT_FALSE(cache_.HasEntry("A123456789"));
  EXPECT_TRUE(session_.sent.empty());
}

TEST_F(CertCacheTest, OnlyTheLoginUserIsAnnouncedAndOnlyWhileNotVerified) {
  cache_.StartWorker();
  EXPECT_EQ(Add("B987654321"), Format(text::kCertRegistered, "B987654321"));
  EXPECT_EQ(Add("a123456789"), Format(text::kCertRegistered, "a123456789"));  // keys compare exactly
  EXPECT_TRUE(session_.sent.empty());

  Add("A123456789");
  ASSERT_EQ(session_.sent.size(), 1u);
  EXPECT_EQ(session_.sent[0].key, "A123456789");
  const std::string& body = session_.sent[0].body;
  ASSERT_EQ(body.size(), kRegistrationBodyBytes);
  std::string token = body.substr(0, body.find('\0'));
  EXPECT_EQ(token.substr(0, 4), "0000");
  EXPECT_TRUE(token.ends_with("00000010A123456789")) << token;
  EXPECT_EQ(body.substr(kRegistrationTokenBytes), "A123456789");
  EXPECT_TRUE(session_.verified);

  Add("A123456789");  // verified already: nothing sent; listed twice
  EXPECT_EQ(session_.sent.size(), 1u);
  EXPECT_EQ(cache_.Registrations().size(), 4u);
}

// Unconfirmed is no success: a refusal, or a connection that died before
// the answer, fails the registration; it stays listed for the replay.
TEST_F(CertCacheTest, UnconfirmedAnnouncementFailsTheRegistrationAndClearsVerified) {
  for (const char* reply : {"Error: refused", "Error: socket(149): connection lost."}) {
    session_.reply = reply;
    session_.sent.clear();
    cache_.StartWorker();
    EXPECT_EQ(Add("A123456789"), Format(text::kCertRegistrationFailed, reply));
    EXPECT_EQ(session_.sent.size(), 1u);
    EXPECT_FALSE(session_.verified);
  }
  EXPECT_EQ(cache_.Registrations().size(), 2u);
}

TEST_F(CertCacheTest, ReplayRegistersEveryoneAgainAndAnnouncesTheLoginUser) {
  cache_.StartWorker();
  Add("A123456789");
  cache_.AddAccountCa("9A95", "0005678", "B987654321", "/certs/B", "q6demo");
  ASSERT_TRUE(session_.verified);

  // A reconnection: the worker is restarted with an empty cache and the
  // session is no longer verified.
  cache_.StopWorker();
  EXPECT_FALSE(cache_.HasEntry("A123456789"));
  cache_.StartWorker();
  session_.verified = false;
  cache_.ReplayRegistrations();

  EXPECT_TRUE(cache_.HasEntry("A123456789"));
  EXPECT_TRUE(cache_.HasEntry("B987654321"));
  EXPECT_EQ(session_.sent.size(), 2u);
  EXPECT_TRUE(session_.verified);
  std::vector<CaRegistration> listed = cache_.Registrations();
  ASSERT_EQ(listed.size(), 2u);
  EXPECT_EQ(listed[0].userid, "A123456789");
  EXPECT_EQ(listed[1].acct, "0005678");
  EXPECT_EQ(listed[1].capath, "/certs/B");
}

TEST_F(CertCacheTest, EndSessionStopsTheWorkerAndForgetsRegistrationsEvenWhenNeverConfirmed) {
  session_.reply = "Error: refused";  // CertVerified stays clear
  cache_.StartWorker();
  Add("A123456789", "secret");
  ASSERT_FALSE(session_.verified);
  ASSERT_EQ(cache_.Registrations().size(), 1u);

  cache_.EndSession();
  EXPECT_FALSE(cache_.WorkerRunning());
  EXPECT_FALSE(cache_.HasEntry("A123456789"));
  EXPECT_TRUE(cache_.Registrations().empty());

  // The next session (another user) replays nothing of the first one.
  session_.login_user = "B987654321";
  session_.reply = "OK";
  session_.sent.clear();
  cache_.StartWorker();
  cache_.ReplayRegistrations();
  EXPECT_FALSE(cache_.HasEntry("A123456789"));
  EXPECT_TRUE(session_.sent.empty());
  EXPECT_TRUE(cache_.Registrations().empty());
}

}  // namespace
}  // namespace q6::cert
