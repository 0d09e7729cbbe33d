// Shared steps of the query handlers: the session must be logged in, the
// account must be one of the user's, and a body that breaks its layout is
// a protocol violation.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "sim/handlers/tr_handlers.h"

namespace q6sim {

// The logged-in user, or none (and the refusal in *reply).
const User* QueryUser(HandlerContext& context, Reply* reply);
// A refusal for a malformed query body, recorded as a violation.
Reply MalformedQuery(HandlerContext& context, const std::string& what);
// "Error: ..." texts of the queries.
Reply QueryError(HandlerContext& context, const char* text, const std::string& note);
// None when the user holds the account in the market; else the account
// refusal, noted.
std::optional<Reply> AccountRefusal(HandlerContext& context, const User& user, char market, const std::string& branch,
                                    const std::string& account);

}  // namespace q6sim
