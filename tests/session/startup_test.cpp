// init_q6 up to the connection step, with no network: every failure text of
// those steps and what each leaves behind.
#include <gtest/gtest.h>

#include "session/startup.h"
#include "platform/files.h"
#include "platform/message_box.h"
#include "q6/texts.h"
#include "support/fake_clock.h"
#include "support/temp_folder.h"

namespace q6 {
namespace {

class StartupTest : public ::testing::Test {
 protected:
  // err_code.txt holds lines made of a 6-digit code followed by its text.
  StartupTest() : log_(clock_, [](const char*) {}) {
    session_.dll_path = folder_.Path();
    folder_.Write("err_code.txt", "000123Bad thing\n");
  }
  // Resets the answerer so that a test's lambda does not outlive the test.
  ~StartupTest() override { platform::SetMessageBoxAnswerer(nullptr); }

  // The three steps are the signer load, which returns signer_loads_; the connection, which counts
  // calls and returns "connected"; and a running check, which returns running_. InitQ6 returns the
  // connection step's text once every earlier step passes.
  std::string Init(const char* id = "a123", char* password = nullptr) {
    Startup startup(session_, log_, clock_,
                    StartupSteps{[this](const std::string&) { return signer_loads_; },
                                 [this](char* pw) {
                                   ++connects_;
                                   return std::string("connected");
                                 },
                                 [this] { return running_; }});
    return startup.InitQ6(id, password);
  }

  testing::FakeClock clock_;
  testing::TempFolder folder_;
  SessionState session_;
  OperationLog log_;
  bool signer_loads_ = true;
  bool running_ = false;
  int connects_ = 0;
};

TEST_F(StartupTest, ServerSettingsAreCheckedBeforeAnyConnection) {
  // These settings are, in order: empty, missing the port, missing the address, and a zero port.
  const char* inis[] = {"", "[Server]\nAddress=127.0.0.1\n", "[Server]\nPort=7001\n",
                        "[Server]\nAddress=127.0.0.1\nPort=0\n"};
  for (const char* ini : inis) {
    folder_.Write("q6.ini", ini);
    EXPECT_EQ(Init(), text::kServerSettingsWrong) << ini;
  }
  EXPECT_EQ(connects_, 0);
  EXPECT_FALSE(session_.flags.Test(kInitialized));
}

TEST_F(StartupTest, MissingErrorTextFileNamesItsPath) {
  std::remove((folder_.Path() + "err_code.txt").c_str());
  folder_.Write("q6.ini", "[Server]\nAddress=127.0.0.1\nPort=7001\n");
  // The component's folder ends with a separator and one more goes before
  // the name, as it always has.
  EXPECT_EQ(Init(), std::string(text::kCannotOpen) + folder_.Path() + platform::kPathSeparator +
                        "err_code.txt");
  EXPECT_EQ(connects_, 0);
}

TEST_F(StartupTest, GoodSettingsReachTheConnectionStep) {
  folder_.Write("q6.ini",
                "[Server]\nAddress=127.0.0.1\nPort=7001\nno_msgbox=1\nPRE_CA=3\nno_unsolicited=0\n"
                "log_file=2048\nProxyAddress=proxy.local\nProxyPort=3128\nProxyAccount=u\n"
                "ProxyPassword=p\n");
  // The id is uppercased and space-padded to 10 bytes.
  EXPECT_EQ(Init("a123"), "connected");
  EXPECT_EQ(session_.user_id.Get(), "A123      ");
  EXPECT_EQ(session_.server.address, "127.0.0.1");
  EXPECT_EQ(session_.server.port, 7001);
  EXPECT_EQ(session_.server.proxy_address, "proxy.local");
  // "dTpw" is the Base64 form of "u:p", the account and password joined by a colon.
  EXPECT_EQ(session_.server.proxy_auth, "dTpw");
  EXPECT_EQ(session_.pre_ca, 3);
  EXPECT_EQ(session_.no_unsolicited, 0);
  // The code 000123 is read as 123, and the text keeps its newline.
  EXPECT_EQ(session_.error_texts.at(123), "Bad thing\n");
  EXPECT_NE(log_.Mask() & kLogNoDebugOutput, 0u);
  EXPECT_FALSE(session_.version_text.Empty());
}

TEST_F(StartupTest, ProxyNeedsBothAddressAndPortAndCredentialsMustFit) {
  // A proxy address with no port is dropped, and startup still connects.
  folder_.Write("q6.ini", "[Server]\nAddress=h\nPort=1\nProxyAddress=proxy.local\n");
  EXPECT_EQ(Init(), "connected");
  EXPECT_EQ(session_.server.proxy_address, "");
  // A 40-byte account with a 20-byte password is refused.
  folder_.Write("q6.ini", "[Server]\nAddress=h\nPort=1\nProxyAddress=p\nProxyPort=8\nProxyAccount=" +
                              std::string(40, 'a') + "\nProxyPassword=" + std::string(20, 'b') + "\n");
  EXPECT_EQ(Init(), text::kNetProxyCredentialsTooLong);
}

TEST_F(StartupTest, SignerAndLogFailures) {
  folder_.Write("q6.ini", "[Server]\nAddress=h\nPort=1\n");
  signer_loads_ = false;
  EXPECT_EQ(Init(), text::kSignerNotLoaded);

  // A log folder that cannot be made: the box asks, Cancel stops.
  signer_loads_ = true;
  // A path through a file means the log folder cannot be made.
  session_.dll_path = folder_.Path() + "q6.ini/";  // a file, not a folder
  std::string asked;
  platform::SetMessageBoxAnswerer([&](const std::string& text, unsigned style) {
    asked = text;
    EXPECT_EQ(style, 0x31u);
    return platform::kMessageBoxCancel;
  });
  EXPECT_EQ(Init(), text::kLogCreateStop);
  EXPECT_EQ(asked, text::kLogCreateAsk);
}

TEST_F(StartupTest, WhileASessionRunsInitChangesNothingItUses) {
  // Other threads read the user id, the next reconnection logs in with the
  // stored password, and replies to requests already sent carry handles
  // made with today's multiplier.
  folder_.Write("q6.ini", "[Server]\nAddress=h\nPort=1\n");
  clock_.SetPerformanceCounter(7);
  char first[] = "first";
  ASSERT_EQ(Init("a1", first), "connected");
  session_.flags.Set(kInitialized);
  running_ = true;
  const int multiplier = session_.multiplier_index;
  // A changed counter would give a different multiplier if init ran again.
  clock_.SetPerformanceCounter(41);
  char second[] = "second";
  // With kInitialized set and the running step true, init refuses. It leaves the id, the stored
  // password and the multiplier as they were, neither wipes the new password nor connects.
  EXPECT_EQ(Init("b77", second), text::kAlreadyInitialized);
  EXPECT_EQ(session_.user_id.Get(), "A1        ");
  char recovered[16];
  session_.stored_password.Recover(recovered, sizeof recovered);
  EXPECT_STREQ(recovered, "first");
  EXPECT_EQ(session_.multiplier_index, multiplier);
  EXPECT_STREQ(second, "second");
  EXPECT_EQ(connects_, 1);
}

}  // namespace
}  // namespace q6
