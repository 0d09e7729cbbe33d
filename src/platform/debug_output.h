// Debugger output (OutputDebugStringA on Windows). On Linux the text goes to
// syslog at debug level, never to the host program's stdout or stderr.
#pragma once

namespace q6::platform {

void DebugOutput(const char* text);

// Whether the operation log should copy its lines to DebugOutput. On Linux
// only when the environment variable Q6_DEBUG_OUTPUT is "1" at load time:
// a syslog call costs the logging thread several microseconds, which an
// order must not pay for a copy nobody reads.
bool DebugOutputWanted();

}  // namespace q6::platform
