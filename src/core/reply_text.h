// Reading server reply texts.
#pragma once

#include <string>
#include <string_view>

namespace q6 {

// True when `word` occurs in the code-page-950 text as single-byte
// characters: the search steps over double-byte characters, so trail bytes
// that happen to spell the word are not taken for it.
bool ContainsWord(std::string_view text, std::string_view word);

// A server reply reports a failure when it contains "Error".
inline bool IsErrorReply(std::string_view text) { return ContainsWord(text, "Error"); }

// The text of a request that was not sent, always a failure: `reason` with
// "Error: " in front when it has no "Error" (some socket texts, "socket
// error : 32 @ ...", have none), or a fixed text when it is empty.
std::string AsFailure(std::string_view reason);

}  // namespace q6
