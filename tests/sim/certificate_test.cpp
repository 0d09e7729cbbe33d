// Certificate registration: the server answers exactly "OK" only for a
// SHA-256 attached PKCS#7 signature made with the user's configured
// certificate over "<key without its first byte>-<digits>-<digits>".
#include "server_fixture.h"
#include "support/temp_folder.h"
#include "test_certificates.h"

namespace q6sim::testing {
namespace {

constexpr char kKey[] = "DEMO000001";

class SimCertificateTest : public SimServerTest {
 protected:
  // The verify flag, the CA and the first user's certificate all come from pki_. Start, Connect
  // and LogIn follow, so Register always runs in a logged-in session.
  void StartWith(bool verify) {
    Config config = TestConfig();
    config.verify_certificates = verify;
    config.ca = pki_.ca_path();
    config.users[0].certificate = pki_.user_path();
    Start(config);
    client_ = Connect();
    LogIn(*client_);
  }
  // A missing reply becomes "(no reply)", so the comparisons fail with a readable text instead of
  // crashing.
  std::string Register(const std::string& body) {
    auto reply = Ask(*client_, 100040, body);
    return reply ? reply->body : "(no reply)";
  }

  q6::testing::TempFolder folder_;
  // This member is declared after folder_ and is therefore built after it, inside that folder.
  TestPki pki_{folder_, "ours", kKey};
  std::unique_ptr<SimClient> client_;
};

TEST_F(SimCertificateTest, AcceptsTheUsersSignatureOverTheKeyText) {
  StartWith(true);
  // The signed content is the key without its first byte, followed by two digit groups joined by
  // hyphens.
  EXPECT_EQ(Register(CertificateBody(pki_.Sign("EMO000001-5315161-1"), kKey)), "OK");
  // After acceptance, the server's sessions listing shows the session as certified.
  EXPECT_NE(server_->Command("sessions").find("certified"), std::string::npos);
}

TEST_F(SimCertificateTest, RefusesWhatTheUserDidNotSignAsAgreed) {
  StartWith(true);
  // The stranger's certificate carries the same key but chains to another CA, so only the chain
  // check can refuse it.
  TestPki stranger(folder_, "stranger", kKey);  // same name, another CA
  struct Case {
    const char* what;
    std::string body;
  } cases[] = {
      {"content without the counter", CertificateBody(pki_.Sign("EMO000001-5315161"), kKey)},
      {"content of another key", CertificateBody(pki_.Sign("123456789-5315161-1"), kKey)},
      {"detached content", CertificateBody(pki_.Sign("EMO000001-1-1", SignatureKind::kDetached), kKey)},
      {"SHA-1 digest", CertificateBody(pki_.Sign("EMO000001-1-1", SignatureKind::kSha1), kKey)},
      {"certificate of another CA", CertificateBody(stranger.Sign("EMO000001-1-1"), kKey)},
      {"signature not Base64", CertificateBody("abc", kKey)},
      {"key not the logged-in user", CertificateBody(pki_.Sign("123456789-1-1"), "A123456789")},
      {"short body", CertificateBody(pki_.Sign("EMO000001-1-1"), kKey).substr(0, 4105)},
  };
  for (const Case& c : cases) {
    std::string reply = Register(c.body);
    // Every refusal is a text beginning "Error:", never "OK".
    EXPECT_EQ(reply.substr(0, 6), "Error:") << c.what << ": " << reply;
  }
  // No refused attempt may leave the session certified.
  EXPECT_EQ(server_->Command("sessions").find("certified"), std::string::npos);
}

TEST_F(SimCertificateTest, WithoutVerificationOnlyTheTokenStructureCounts) {
  StartWith(false);
  EXPECT_EQ(Register(CertificateBody("not a signature", kKey)), "OK");
  std::string broken = CertificateBody("x", kKey);
  // Altering the first byte of the body is refused even with verification off.
  broken[0] = '1';
  EXPECT_EQ(Register(broken).substr(0, 6), "Error:");
}

}  // namespace
}  // namespace q6sim::testing
