#include <algorithm>
#include <cstdio>
#include <string>

#include "sim/handlers/tr_handlers.h"

namespace q6sim {
namespace {

// Reply: a four-digit count, then one 65-byte record per account: holder id
// (10), market letter (1), branch (7), account number (7), text (40), all
// blank-padded. The client reads it into 8192 bytes, so at most 125 records.
constexpr size_t kMaxRecords = 125;

void Put(std::string* out, std::string_view value, size_t width) {
  std::string field(value.substr(0, width));
  field.resize(width, ' ');
  *out += field;
}

}  // namespace

// Only the user who logged in on this connection gets accounts; anyone
// else gets a count of zero.
std::optional<Reply> HandleAccounts(HandlerContext& context, const Request& request) {
  Reply reply;
  reply.never_compress = true;
  std::string id = NormalizeUserId(request.body.substr(0, 10));
  const User* user = context.config.FindUser(id);
  if (user == nullptr || !context.session.logged_in || context.session.login_user != id) {
    context.note = "no accounts for " + id + " (not logged in as that user)";
    reply.body = "0000";
    return reply;
  }
  size_t count = std::min(user->accounts.size(), kMaxRecords);
  char digits[8];
  std::snprintf(digits, sizeof digits, "%04zu", count);
  reply.body = digits;
  for (size_t i = 0; i < count; ++i) {
    const Account& a = user->accounts[i];
    Put(&reply.body, user->id, 10);
    reply.body += a.market;
    Put(&reply.body, a.branch, 7);
    Put(&reply.body, a.number, 7);
    Put(&reply.body, a.text, 40);
  }
  context.note = std::to_string(count) + " account(s) for " + id;
  return reply;
}

}  // namespace q6sim
