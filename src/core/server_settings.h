// Where the order server is, as q6.ini names it: directly or through an
// HTTP proxy.
#pragma once

#include <string>

namespace q6 {

struct ServerSettings {
  std::string address;  // "Address", up to 49 characters
  int port = 0;         // atoi of "Port"
  std::string proxy_address;
  int proxy_port = 0;
  std::string proxy_auth;  // Base64 of account:password; empty without a proxy account
};

}  // namespace q6
