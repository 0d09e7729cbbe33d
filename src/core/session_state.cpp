#include "core/session_state.h"

#include "core/reply_text.h"
#include "q6/texts.h"

namespace q6 {

std::string SessionState::NotSentText() const {
  std::string text = socket_error.Get();
  if (text.empty()) return text::kNotSent;
  // Some socket texts ("socket error : 32 @ ...") carry no "Error": a caller
  // that looks for it must still see a failure.
  return IsErrorReply(text) ? text : "Error: " + text;
}

}  // namespace q6
