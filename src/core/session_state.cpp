#include "core/session_state.h"

#include "q6/texts.h"

namespace q6 {

std::string SessionState::NotSentText() const {
  std::string text = socket_error.Get();
  return text.empty() ? std::string(text::kNotSent) : text;
}

}  // namespace q6
