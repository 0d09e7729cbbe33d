#include "core/reply_text.h"

#include "platform/cp950_text.h"

namespace q6 {

bool ContainsWord(std::string_view text, std::string_view word) { return platform::ContainsCp950Word(text, word); }

}  // namespace q6
