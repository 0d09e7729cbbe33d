// The start-up message box. On Linux there is no window: the box answers OK,
// unless a test has installed an answerer.
#pragma once

#include <functional>
#include <string>

namespace q6::platform {

inline constexpr int kMessageBoxOk = 1;
inline constexpr int kMessageBoxCancel = 2;
inline constexpr unsigned kMbOkCancelExclamation = 0x31;

// text and caption are code-page-950 bytes; caption may be null (no caption).
int ShowMessageBox(const char* text, const char* caption, unsigned style);

// Tests: every later box is answered by `answer` (null restores the default).
using MessageBoxAnswerer = std::function<int(const std::string& text, unsigned style)>;
void SetMessageBoxAnswerer(MessageBoxAnswerer answer);

// The system's own box, shown when no answerer is installed (each system
// has its own file).
int ShowSystemMessageBox(const char* text, const char* caption, unsigned style);

}  // namespace q6::platform
