// init_q6: the session start, in the order the component has always run it.
// This class runs the start-up steps up to the connection; the connection,
// handshake and background threads are given as a collaborator.
//
// Threading: init_q6 is meant to be called from one thread at a time.
#pragma once

#include <functional>
#include <string>

#include "core/session_state.h"
#include "log/log.h"
#include "platform/clock.h"

namespace q6 {

struct StartupSteps {
  // Loads the signing library from the component's folder; false on failure.
  std::function<bool(const std::string& folder)> load_signing_library;
  // Connects, checks the version, logs in (overwriting at most the first
  // eight bytes of the password, never past its terminator), fetches the
  // accounts and starts the background threads; returns the result text.
  std::function<std::string(char* password)> connect_and_log_in;
  // True while a session runs: init_q6 then answers at once and changes
  // nothing (user id, stored password, handle multiplier) that it uses.
  std::function<bool()> session_running;
};

class Startup {
 public:
  Startup(SessionState& session, OperationLog& log, platform::Clock& clock, StartupSteps steps);

  std::string InitQ6(const char* user_id, char* password);

 private:
  // Reads the settings, the error texts and the version; false with
  // *failure set when start-up cannot go on.
  bool ReadConfiguration(std::string* failure);

  SessionState& session_;
  OperationLog& log_;
  platform::Clock& clock_;
  StartupSteps steps_;
};

}  // namespace q6
