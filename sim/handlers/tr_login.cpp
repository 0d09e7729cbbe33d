/*
 * Handles the login request: a 27-byte body ending in 'V' is split into user id and password, and
 * the password is checked against the configured user. On success the session is marked logged in
 * and the reply carries the user's login flag at byte 75. Every refusal marks the session closing,
 * and success clears that mark.
 */
#include <string>

#include "q6sim/texts.h"
#include "sim/records/record_field.h"
#include "sim/handlers/tr_handlers.h"

namespace q6sim {
namespace {

// Body: user id (10), password (up to 16) padded with blanks to 26, "V".
constexpr size_t kBodySize = 27;
constexpr size_t kPasswordWidth = 16;
// The client reads its login flag from byte 75 of a reply of 76 bytes or more.
constexpr size_t kFlagOffset = 75;

}  // namespace

std::optional<Reply> HandleLogin(HandlerContext& context, const Request& request) {
  std::string_view body = request.body;
  if (body.size() != kBodySize || body.back() != 'V') {
    context.session.closing = true;
    context.note = "login body malformed";
    context.violations.push_back("login body is not 27 bytes ending in 'V'");
    return Reply{text::kSimBadLoginBody};
  }
  std::string id = NormalizeUserId(body.substr(0, kBodyIdWidth));
  const User* user = context.config.FindUser(id);
  if (user == nullptr) {
    context.session.closing = true;
    context.note = "unknown user " + id;
    return Reply{text::kSimUnknownUser};
  }
  // Both passwords are trimmed of trailing blanks, and the stored one is cut to 16 bytes first, so
  // a longer configured password matches on its first 16 bytes.
  std::string_view given = TrimRight(body.substr(kBodyIdWidth, kPasswordWidth));
  std::string_view expected = TrimRight(std::string_view(user->password).substr(0, kPasswordWidth));
  if (given != expected) {
    context.session.closing = true;
    context.note = "wrong password for " + id;
    return Reply{text::kSimWrongPassword};
  }
  context.session.logged_in = true;
  context.session.closing = false;
  context.session.login_user = id;
  context.note = "logged in " + id + ", flag " + user->login_flag;
  std::string text = "LOGIN OK " + id;
  // For example, id ABC gives "LOGIN OK ABC" blank-padded to 75 bytes and then the flag, 76 bytes
  // in all.
  text.resize(kFlagOffset, ' ');
  text += user->login_flag;
  return Reply{text};
}

}  // namespace q6sim
