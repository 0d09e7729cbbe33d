// The control port speaks one answer line per command line, and "quit"
// asks the owner to stop.
#include "server_fixture.h"

namespace q6sim::testing {
namespace {

// Reads one byte at a time up to a newline and returns the line without it. A failed read also
// ends the line, so a closed connection gives whatever came before it, possibly nothing.
std::string ReadLine(SimClient& client) {
  std::string line;
  while (true) {
    auto byte = client.ReadBytes(1);
    if (!byte || *byte == "\n") return line;
    line += *byte;
  }
}

TEST_F(SimServerTest, ControlPortAnswersEachLine) {
  Start();
  auto order = Connect();
  LogIn(*order);
  SimClient control(server_->ControlPort());
  // Four command lines go out in one write, the first ending in CRLF and one of them empty.
  // Exactly three answers are read below, so the empty line gets none.
  ASSERT_TRUE(control.SendRaw("sessions\r\nnonsense\n\nquit\n"));
  std::string sessions = ReadLine(control);
  EXPECT_EQ(sessions.substr(0, 5), "OK 1 ");
  EXPECT_NE(sessions.find("DEMO000001 logged-in"), std::string::npos);
  EXPECT_EQ(ReadLine(control).substr(0, 3), "ERR");
  EXPECT_EQ(ReadLine(control), "OK bye");
  EXPECT_TRUE(server_->WaitForQuit(10000));
  EXPECT_TRUE(control.ClosedByServer());
}

TEST_F(SimServerTest, StopEndsWithClientsStillConnected) {
  Start();
  auto order = Connect();
  LogIn(*order);
  SimClient control(server_->ControlPort());
  SimClient test(server_->TestPort());
  server_->Stop();
  EXPECT_TRUE(order->ClosedByServer());
  EXPECT_TRUE(control.ClosedByServer());
}

}  // namespace
}  // namespace q6sim::testing
