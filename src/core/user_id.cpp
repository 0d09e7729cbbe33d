/*
 * Pads short ids with blanks and upper-cases them: "ab1" becomes "AB1" followed by seven blanks.
 */
#include "core/user_id.h"

#include "platform/cp950_text.h"

namespace q6 {

std::string NormalizeUserId(std::string_view id) {
  std::string user(id);
  if (user.size() < 10) user.append(10 - user.size(), ' ');
  platform::UpperCaseCp950Letters(user);
  return user;
}

}  // namespace q6
