// Certificate registration with our signing library, verified by the
// sandbox; the replay after a reconnection.
#include <gtest/gtest.h>

#include "cert/signer_lifecycle.h"
#include "core/reply_text.h"
#include "live_session_rig.h"
#include "q6/texts.h"
#include "support/wait_for.h"

namespace q6::testing {
namespace {

// The sandbox checks each certificate registration against the test CA, so a registration counts
// only when the server accepts it.
class CertE2E : public ::testing::Test {
 protected:
  CertE2E() : live_(VerifyingSandboxConfig()) {}

  // The folder is appended to Q6_TEST_CERTS, so Register(kUser) uses the sandbox user's own
  // certificate and Register("otheruser") uses another user's.
  std::string Register(const std::string& folder, const std::string& password = "q6demo") {
    return live_.certificates.AddAccountCa("9A95", "1234567", kUser, std::string(Q6_TEST_CERTS) + folder,
                                           password);
  }

  LiveSession live_;
};

TEST_F(CertE2E, RegistrationIsVerifiedByTheServer) {
  // The signing library must be loaded into the certificate cache before any registration can be
  // signed.
  ASSERT_TRUE(cert::LoadSigningLibrary(live_.certificates, live_.signing, Q6_SIGNER_FOLDER));
  ASSERT_EQ(live_.LogIn(), text::kInitSucceededWithNotice);
  // Before any registration, the account has no verified certificate, so VerifyCaPass returns an
  // error text.
  EXPECT_EQ(live_.certificates.VerifyCaPass("9A95", "1234567"),
            "Error: \xBD\xD0\xA5\xFD\xB5n\xB0O\xB1\xFD\xA4U\xB3\xE6\xB1""b\xA4\xE1\xA4\xA7""CA\xBE\xCC\xC3\xD2\xB8\xEA\xAE\xC6");
  std::string result = Register(kUser);
  EXPECT_FALSE(IsErrorReply(result)) << result;
  EXPECT_TRUE(live_.state.flags.Test(kCertVerified));
  EXPECT_EQ(live_.certificates.VerifyCaPass("9A95", "1234567"), "");
  // The last frame the sandbox received is the registration, TR 100040, with its full fixed size
  // of 4154 bytes.
  auto frames = live_.sim().Received(kUser);
  ASSERT_EQ(frames.back().tr, 100040u);
  EXPECT_EQ(frames.back().bytes.size(), 4154u);
}

TEST_F(CertE2E, WrongPasswordIsRefusedAndALaterGoodOneSucceeds) {
  ASSERT_TRUE(cert::LoadSigningLibrary(live_.certificates, live_.signing, Q6_SIGNER_FOLDER));
  ASSERT_EQ(live_.LogIn(), text::kInitSucceededWithNotice);
  // A wrong password fails during signing. The reason is kept for VerifyCaPass and the verified
  // flag stays clear, yet a later good password still succeeds.
  std::string refused = Register(kUser, "wrong");
  EXPECT_TRUE(IsErrorReply(refused)) << refused;
  EXPECT_NE(live_.certificates.VerifyCaPass("9A95", "1234567"), "");  // the signer's reason
  EXPECT_FALSE(live_.state.flags.Test(kCertVerified));
  EXPECT_FALSE(IsErrorReply(Register(kUser)));
  EXPECT_TRUE(live_.state.flags.Test(kCertVerified));
  EXPECT_EQ(live_.certificates.VerifyCaPass("9A95", "1234567"), "");
}

TEST_F(CertE2E, AnotherUsersCertificateIsNotAccepted) {
  ASSERT_TRUE(cert::LoadSigningLibrary(live_.certificates, live_.signing, Q6_SIGNER_FOLDER));
  ASSERT_EQ(live_.LogIn(), text::kInitSucceededWithNotice);
  // The certificate belongs to a different user, so the verifying sandbox refuses it even though
  // it signs correctly.
  EXPECT_TRUE(IsErrorReply(Register("otheruser")));
  EXPECT_FALSE(live_.state.flags.Test(kCertVerified));
}

TEST_F(CertE2E, ReconnectionReplaysTheRegistrationAndReportDelivery) {
  ASSERT_TRUE(cert::LoadSigningLibrary(live_.certificates, live_.signing, Q6_SIGNER_FOLDER));
  // With no_unsolicited at 0, report delivery is registered, but only after the certificate has
  // been verified.
  live_.state.no_unsolicited = 0;
  ASSERT_EQ(live_.LogIn(), text::kInitSucceededWithNotice);
  ASSERT_FALSE(IsErrorReply(Register(kUser)));
  EXPECT_EQ(live_.state.reports_registered, 1);  // registered once the certificate was verified
  // Version, login, accounts, certificate, two registrations.
  ASSERT_TRUE(live_.sim().WaitForFrames(kUser, 6, 5000));
  // Only frames sent after the reconnection are compared below.
  live_.sim().ClearReceived();
  ASSERT_EQ(live_.sim().Drop(kUser), 1);
  ASSERT_TRUE(WaitFor([&] { return !live_.state.flags.Test(kConnected); }));
  // One timer tick reconnects at once, because the flags are checked right after it with no wait.
  live_.session.TimerTick();
  EXPECT_TRUE(live_.state.flags.Test(kConnected));
  EXPECT_TRUE(live_.state.flags.Test(kCertVerified));
  ASSERT_TRUE(live_.sim().WaitForFrames(kUser, 4, 5000));
  std::vector<uint32_t> codes;
  for (const auto& f : live_.sim().Received(kUser)) codes.push_back(f.tr);
  // The reconnection sends 20000 first, then replays 100040 and both 50002 registrations. It does
  // not repeat the version and account frames.
  EXPECT_EQ(codes, (std::vector<uint32_t>{20000, 100040, 50002, 50002}));
  // Pushed reports keep coming after the reconnection.
  ASSERT_EQ(live_.sim().Push(kUser, q6sim::PadReportRecord("9601after reconnect")), 1);
  EXPECT_TRUE(WaitFor([&] { return live_.responses.HasRecords(); }));
}

}  // namespace
}  // namespace q6::testing
