// What the server knows about one client connection of the order port.
// Owned by the connection's thread; others see published copies.
#pragma once

#include <string>

namespace q6sim {

struct Session {
  int connection = 0;
  std::string peer;        // "127.0.0.1:50123"
  std::string user;        // user id of the latest frame's header (normalised)
  std::string login_user;  // set by a successful login
  bool logged_in = false;
  bool closing = false;    // logged out, or login refused: the client closes it next
  bool certified = false;  // a certificate registration was accepted
  bool reports_by_id = false;
  bool reports_by_account = false;
  int registered_accounts = 0;
};

}  // namespace q6sim
