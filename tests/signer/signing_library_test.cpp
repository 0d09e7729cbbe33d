// The component's binding to the real signing library: loading by folder,
// the remembered-credentials rule and the text conversions.
#include "cert/signing_library.h"

#include <gtest/gtest.h>

#include "platform/codepage.h"
#include "signer/texts.h"
#include "signer_support.h"
#include "support/temp_folder.h"

namespace q6::cert {
namespace {

CaCredentials Credentials(const std::string& key, const std::string& folder, const std::string& password) {
  return *MakeCredentials(key, testing::CertsFolder() + folder, password);
}

TEST(SigningLibraryTest, LoadFailsWithoutTheLibrary) {
  testing::TempFolder empty;
  SigningLibrary library;
  EXPECT_FALSE(library.Load(empty.Path()));
  EXPECT_FALSE(library.Loaded());
}

TEST(SigningLibraryTest, SelectsOnlyWhenCredentialsChange) {
  SigningLibrary library;
  ASSERT_TRUE(library.Load(Q6_SIGNER_FOLDER));
  // Code-page-950 data crosses to the library as UTF-16 and is signed as
  // the same code-page-950 bytes.
  const std::string data = "EMO000001-42-1 \xa9\x65\xb0\x55";
  std::string out;
  CaCredentials demo = Credentials("DEMO000001", "DEMO000001", "q6demo");
  ASSERT_EQ(library.SignWithCredentials(demo, data, &out), 0) << out;
  EXPECT_EQ(testing::VerifiedContent(out, testing::CertsFolder() + "DEMO000001/cert.pem"), data);

  CaCredentials wrong = Credentials("A123456789", "A123456789", "nope");
  EXPECT_EQ(library.SignWithCredentials(wrong, data, &out), SIGNER_E_PASSWORD);
  EXPECT_EQ(out.rfind(signer::text::kSignerWrongPassword, 0), 0u) << platform::Cp950ToUtf8(out);

  // Same credentials again: no new selection, so the library has nothing
  // selected and signs nothing; its empty result is empty text.
  EXPECT_EQ(library.SignWithCredentials(wrong, data, &out), 0);
  EXPECT_EQ(out, "");

  // Equal texts but made anew (a new entry): selected again.
  CaCredentials demo_again = Credentials("DEMO000001", "DEMO000001", "q6demo");
  ASSERT_EQ(library.SignWithCredentials(demo_again, data, &out), 0);
  EXPECT_EQ(testing::VerifiedContent(out, testing::CertsFolder() + "DEMO000001/cert.pem"), data);
}

}  // namespace
}  // namespace q6::cert
