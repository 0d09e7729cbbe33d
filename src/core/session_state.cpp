/*
 * Derives the not-sent text from the last transport failure through AsFailure.
 */
#include "core/session_state.h"

#include "core/reply_text.h"

namespace q6 {

std::string SessionState::NotSentText() const { return AsFailure(socket_error.Get()); }

}  // namespace q6
