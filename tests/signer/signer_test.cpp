// The signing library through its C entry points, with the certificates
// that make_certs.sh made.
#include <gtest/gtest.h>

#include <openssl/evp.h>
#include <openssl/pem.h>

#include "platform/codepage.h"
#include "signer/texts.h"
#include "signer_support.h"

namespace q6::testing {
namespace {

// "委託" (two Chinese characters) and its code-page-950 bytes.
constexpr char16_t kChineseUtf16[] = u"\u59d4\u8a17";
constexpr char kChineseCp950[] = "\xa9\x65\xb0\x55";

// Each test gets its own library instance, and SetUp stops the test at once if the library did not
// load.
class SignerTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(lib_.Loaded()); }

  // Every argument crosses as UTF-16. The certificate file is Moravel.pfx under the named folder
  // of the test certificates, and the library's code is returned as is.
  int Select(const std::string& user, const std::string& folder, const std::string& password) {
    return lib_.select_user3(WideArg(Wide(user)), WideArg(u"//S_C=TW//"),
                            WideArg(Wide(CertsFolder() + folder + "/Moravel.pfx")), WideArg(Wide(password)));
  }
  // Takes and frees the library's last error message.
  std::u16string Message() { return TakeWide(lib_.get_error_message()); }

  SignerLibrary lib_;
};

TEST_F(SignerTest, GoodCertificateSignsAttachedContentThatVerifiesAgainstTheCa) {
  // Trailing blanks of the user id do not count; the component pads to 10.
  ASSERT_EQ(Select("DEMO000001  ", "DEMO000001", "q6demo"), SIGNER_OK) << Ascii(Message());
  EXPECT_EQ(lib_.get_error_code(), SIGNER_OK);

  // The data mixes ASCII with two non-ASCII characters. The content must verify as the
  // code-page-950 bytes, so the library converts before signing.
  std::u16string data = u"EMO000001-1234567-3 " + std::u16string(kChineseUtf16);
  std::string signature = Ascii(TakeWide(lib_.sign_pkcs7v2(WideArg(data), 2)));
  // The Base64 signature must come back as a single line.
  EXPECT_EQ(signature.find_first_of("\r\n"), std::string::npos);
  EXPECT_EQ(VerifiedContent(signature, CertsFolder() + "DEMO000001/cert.pem"),
            std::string("EMO000001-1234567-3 ") + kChineseCp950);

  std::string pem = CertsFolder() + "DEMO000001/cert.pem";
  // get_cert gives the selected certificate as Base64 DER, and it must match the PEM file byte for
  // byte.
  EXPECT_EQ(DecodeBase64(Ascii(TakeWide(lib_.get_cert()))), PemCertificateDer(pem));
  std::string serial = Ascii(TakeWide(lib_.get_cert_serial()));
  EXPECT_FALSE(serial.empty());
  // The serial is non-empty upper-case hexadecimal.
  EXPECT_EQ(serial.find_first_not_of("0123456789ABCDEF"), std::string::npos);
  EXPECT_FALSE(TakeWide(lib_.get_version()).empty());
}

TEST_F(SignerTest, RawSignatureVerifiesWithTheCertificateKey) {
  ASSERT_EQ(Select("A123456789", "A123456789", "q6demo"), SIGNER_OK);
  // sign_p1v2 returns a bare signature, not a PKCS#7 message. It is checked as SHA-256 with the
  // certificate's public key over exactly the three bytes "abc".
  std::string signature = DecodeBase64(Ascii(TakeWide(lib_.sign_p1v2(WideArg(u"abc"), 2))));
  ASSERT_FALSE(signature.empty());

  BIO* file = BIO_new_file((CertsFolder() + "A123456789/cert.pem").c_str(), "r");
  X509* cert = PEM_read_bio_X509(file, nullptr, nullptr, nullptr);
  BIO_free(file);
  EVP_MD_CTX* context = EVP_MD_CTX_new();
  EVP_DigestVerifyInit(context, nullptr, EVP_sha256(), nullptr, X509_get0_pubkey(cert));
  EXPECT_EQ(EVP_DigestVerify(context, reinterpret_cast<const unsigned char*>(signature.data()),
                             signature.size(), reinterpret_cast<const unsigned char*>("abc"), 3),
            1);
  EVP_MD_CTX_free(context);
  X509_free(cert);
}

TEST_F(SignerTest, EachRefusalHasItsCodeAndReadableTextAndLeavesNothingSelected) {
  struct Case {
    const char* name;
    const char* user;
    const char* folder;
    const char* password;
    int code;
    const char* text;
  };
  const Case cases[] = {
      {"wrong password", "A123456789", "A123456789", "nope", SIGNER_E_PASSWORD, signer::text::kSignerWrongPassword},
      {"missing file", "A123456789", "nowhere", "q6demo", SIGNER_E_FILE_MISSING, signer::text::kSignerFileMissing},
      {"other user's certificate", "A123456789", "otheruser", "q6demo", SIGNER_E_OTHER_USER,
       signer::text::kSignerOtherUser},
      {"letter case counts", "a123456789", "A123456789", "q6demo", SIGNER_E_OTHER_USER,
       signer::text::kSignerOtherUser},
      {"expired certificate", "A123456789", "expired", "q6demo", SIGNER_E_EXPIRED, signer::text::kSignerExpired},
      {"empty user id", "   ", "A123456789", "q6demo", SIGNER_E_ARGUMENT, signer::text::kSignerArgumentMissing},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A good certificate is selected first, so every refusal must also clear that earlier
    // selection.
    ASSERT_EQ(Select("DEMO000001", "DEMO000001", "q6demo"), SIGNER_OK);  // something selected before
    EXPECT_EQ(Select(c.user, c.folder, c.password), c.code);
    EXPECT_EQ(lib_.get_error_code(), c.code);
    std::u16string message = Message();
    // rfind at position 0 is a prefix test. The message starts with the case's code-page-950 text
    // converted to UTF-16.
    EXPECT_EQ(message.rfind(platform::Cp950ToUtf16(c.text), 0), 0u) << Ascii(message);

    // With nothing selected, signing gives empty text, and the code and message become those for
    // no certificate.
    EXPECT_TRUE(TakeWide(lib_.sign_pkcs7v2(WideArg(u"x"), 2)).empty());
    EXPECT_EQ(lib_.get_error_code(), SIGNER_E_NO_CERTIFICATE);
    EXPECT_EQ(Message(), platform::Cp950ToUtf16(signer::text::kSignerNoCertificate));
    EXPECT_TRUE(TakeWide(lib_.get_cert()).empty());
  }
}

}  // namespace
}  // namespace q6::testing
