/*
 * Shared guards for the query handlers. Each refusal sets a trace note and returns a reply text.
 * Only a missing login and a malformed body are also recorded as violations.
 */
#include "sim/handlers/query_check.h"

#include <cstdio>

#include "q6sim/texts.h"
#include "sim/records/record_field.h"

namespace q6sim {

const User* QueryUser(HandlerContext& context, Reply* reply) {
  const User* user = context.config.FindUser(context.session.login_user);
  // Both conditions are needed, so a logged-in session whose user is no longer configured is
  // refused too.
  if (context.session.logged_in && user) return user;
  context.violations.push_back("query before login");
  context.note = "query refused: not logged in";
  *reply = Reply{text::kSimNotLoggedIn};
  return nullptr;
}

Reply MalformedQuery(HandlerContext& context, const std::string& what) {
  context.violations.push_back("query malformed: " + what);
  context.note = "query refused: " + what;
  char text[512];
  // snprintf cuts the formatted text at 511 bytes, so a very long description is truncated rather
  // than overflowing.
  std::snprintf(text, sizeof text, text::kSimQueryMalformed, what.c_str());
  return Reply{text};
}

Reply QueryError(HandlerContext& context, const char* text, const std::string& note) {
  context.note = "query refused: " + note;
  return Reply{text};
}

std::optional<Reply> AccountRefusal(HandlerContext& context, const User& user, char market, const std::string& branch,
                                    const std::string& account) {
  // Branch and account are compared after trailing blanks are trimmed, but the refusal note shows
  // them as received.
  for (const Account& a : user.accounts)
    if (a.market == market && a.branch == TrimRight(branch) && a.number == TrimRight(account)) return std::nullopt;
  return QueryError(context, text::kSimQueryAccount, "account " + branch + "-" + account);
}

}  // namespace q6sim
