// Debugger output (OutputDebugStringA on Windows). On Linux the text goes to
// syslog at debug level, never to the host program's stdout or stderr.
#pragma once

namespace q6::platform {

void DebugOutput(const char* text);

}  // namespace q6::platform
