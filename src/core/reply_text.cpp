/*
 * Wraps the code-page-950 word search and builds failure texts: a reason already holding "Error"
 * passes unchanged, others get the prefix.
 */
#include "core/reply_text.h"

#include "platform/cp950_text.h"
#include "q6/texts.h"

namespace q6 {

bool ContainsWord(std::string_view text, std::string_view word) { return platform::ContainsCp950Word(text, word); }

std::string AsFailure(std::string_view reason) {
  if (reason.empty()) return text::kNotSent;
  if (IsErrorReply(reason)) return std::string(reason);
  return "Error: " + std::string(reason);
}

}  // namespace q6
