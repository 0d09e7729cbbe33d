// The CryptoAPI signing library: each selected certificate signs with its
// own key, also when several users' files are imported in one process, and
// the signatures verify (here with CryptoAPI; the DLL session test has the
// sandbox verify them with OpenSSL).
#include <gtest/gtest.h>
#include <windows.h>
#include <wincrypt.h>

#include <string>

#include "platform/module.h"
#include "signer_binding.h"

namespace q6::testing {
namespace {

using signer::WideArg;

// Widens char by char, which is only right for ASCII text.
std::u16string Wide(const std::string& ascii) { return std::u16string(ascii.begin(), ascii.end()); }

// Narrows each UTF-16 unit to a char, then frees the string.
std::string TakeAscii(SignerBstr result) {
  const std::u16string_view w = platform::WideStringView(result);
  std::string ascii(w.begin(), w.end());
  platform::FreeString(result);
  return ascii;
}

std::string FromBase64(const std::string& text) {
  DWORD size = 0;
  // The first call only asks for the decoded size. A text that fails to decode yields an empty
  // string, which is what the refusal test compares against.
  CryptStringToBinaryA(text.c_str(), 0, CRYPT_STRING_BASE64, nullptr, &size, nullptr, nullptr);
  std::string bytes(size, '\0');
  if (!CryptStringToBinaryA(text.c_str(), 0, CRYPT_STRING_BASE64,
                            reinterpret_cast<BYTE*>(bytes.data()), &size, nullptr, nullptr)) {
    return std::string();
  }
  bytes.resize(size);
  return bytes;
}

// The signed content and the signer's common name, or "FAIL".
std::pair<std::string, std::string> Verified(const std::string& der) {
  CRYPT_VERIFY_MESSAGE_PARA para{};
  para.cbSize = sizeof para;
  para.dwMsgAndCertEncodingType = X509_ASN_ENCODING | PKCS_7_ASN_ENCODING;
  PCCERT_CONTEXT signer = nullptr;
  BYTE content[256];
  // Content over 256 bytes makes the verification fail, so Verified returns FAIL for it; the test
  // texts are short.
  DWORD size = sizeof content;
  if (!CryptVerifyMessageSignature(&para, 0, reinterpret_cast<const BYTE*>(der.data()),
                                   static_cast<DWORD>(der.size()), content, &size, &signer)) {
    return {"FAIL", ""};
  }
  char name[128] = {};
  // Reads the common name of the signer's certificate, which the test expects to be the selected
  // user.
  CertGetNameStringA(signer, CERT_NAME_ATTR_TYPE, 0, const_cast<char*>(szOID_COMMON_NAME), name,
                     sizeof name);
  CertFreeCertificateContext(signer);
  return {std::string(reinterpret_cast<char*>(content), size), name};
}

class SignerWin32Test : public ::testing::Test {
 protected:
  // An ASSERT failing here stops the test before any entry point is called.
  void SetUp() override {
    dll_ = platform::LoadLibraryFile(std::string(Q6_BIN_FOLDER) + "VODoriredevoVAZ_e64.dll");
    ASSERT_NE(dll_, nullptr);
    ASSERT_TRUE(signer_.Resolve(dll_));
  }
  // Unloads the DLL after each test, so each test resolves its entry points afresh.
  void TearDown() override { platform::FreeLibraryFile(dll_); }
  int Select(const std::string& user, const std::string& folder, const std::string& password) {
    return signer_.select_user3(WideArg(Wide(user)), WideArg(u"//S_C=TW//"),
                                WideArg(Wide(std::string(Q6_CERTS) + folder + "\\Moravel.pfx")),
                                WideArg(Wide(password)));
  }
  std::string Sign(const std::string& data) {
    return FromBase64(TakeAscii(signer_.sign_pkcs7v2(WideArg(Wide(data)), 2)));
  }

  void* dll_ = nullptr;
  signer::EntryPoints signer_;
};

TEST_F(SignerWin32Test, EachUserSignsWithHisOwnKeyInOneProcess) {
  // A123456789 comes back after DEMO000001, so a user imported earlier must still sign with his
  // own key after another user was selected.
  for (const char* user : {"A123456789", "DEMO000001", "A123456789"}) {
    ASSERT_EQ(Select(user, user, "q6demo"), SIGNER_OK) << user;
    EXPECT_EQ(Verified(Sign(std::string("data of ") + user)),
              std::make_pair(std::string("data of ") + user, std::string(user)));
  }
}

TEST_F(SignerWin32Test, RefusalsLeaveNothingSelected) {
  struct Case {
    const char* user;
    const char* folder;
    const char* password;
    int code;
  } cases[] = {
      {"A123456789", "A123456789", "wrong", SIGNER_E_PASSWORD},
      {"A123456789", "otheruser", "q6demo", SIGNER_E_OTHER_USER},
      {"A123456789", "expired", "q6demo", SIGNER_E_EXPIRED},
      {"A123456789", "nowhere", "q6demo", SIGNER_E_FILE_MISSING},
  };
  for (const Case& c : cases) {
    // A good selection comes first, so the empty signature after a refusal shows that the refusal
    // also cleared the previous user.
    ASSERT_EQ(Select("DEMO000001", "DEMO000001", "q6demo"), SIGNER_OK);
    EXPECT_EQ(Select(c.user, c.folder, c.password), c.code) << c.folder << "/" << c.password;
    EXPECT_EQ(Sign("x"), "") << c.folder;
  }
}

}  // namespace
}  // namespace q6::testing
