// Programs that end with a session still running, without log_out, while
// the signing worker is busy: one returns from main with the library
// loaded, one calls dlclose first. Each must end by itself and cleanly:
// the program is built with this build's sanitizers, which report anything
// that races the exit (a report fails the program).
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <sstream>

#include "live_session_rig.h"
#include "support/temp_folder.h"

namespace q6::testing {
namespace {

std::string ReadWhole(const std::string& path) {
  std::ifstream in(path);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

TEST(LibraryExit, ProgramsEndingWithoutLogOutEndCleanly) {
  q6sim::Server sim(SandboxConfig());
  std::string error;
  ASSERT_TRUE(sim.Start(&error)) << error;
  // A customer's folder: the two libraries, the settings and the error texts.
  TempFolder folder;
  for (const char* library : {"libq6x64.so", "libVODoriredevoVAZ_e64.so"}) {
    ASSERT_EQ(symlink((std::string(Q6_LIBRARY_FOLDER) + library).c_str(), (folder.Path() + library).c_str()), 0);
  }
  // Many tokens per user: the worker is still signing when the program ends.
  folder.Write("q6.ini", "[Server]\nAddress=127.0.0.1\nPort=" + std::to_string(sim.OrderPort()) +
                             "\nno_msgbox=1\nPRE_CA=1000\n");
  folder.Write("err_code.txt", "020000No such record\n");
  const std::string output = folder.Path() + "output.txt";

  for (const char* how : {"exit", "dlclose"}) {
    for (int round = 0; round < 3; ++round) {
      const std::string command = std::string("'") + Q6_EXIT_HOST + "' '" + folder.Path() + "' " + kUser + " " +
                                  kPassword + " '" + Q6_TEST_CERTS + kUser + "' q6demo " + how + " > '" +
                                  output + "' 2>&1";
      const int status = std::system(command.c_str());
      const std::string said = ReadWhole(output);
      EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << how << " round " << round << ":\n" << said;
      EXPECT_EQ(said.find("Sanitizer"), std::string::npos) << how << " round " << round << ":\n" << said;
    }
  }
  sim.Stop();
}

}  // namespace
}  // namespace q6::testing
