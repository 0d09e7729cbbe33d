// The settings of q6.ini (section "Server") that start-up reads, with the
// buffer sizes that cut them.
#pragma once

#include <string>

namespace q6 {

struct StartupSettings {
  std::string address;     // "Address", at most 49 characters
  std::string port;        // "Port", at most 5 characters, as text
  int no_msgbox = 0;       // nonzero: no message boxes, success text without notice
  int pre_ca = 10;         // pre-signed certificate tokens kept per user
  int no_unsolicited = 1;  // 0: ask for report delivery at start
  int log_file = 0;        // bit 0x800: no debugger output
  std::string proxy_address;  // at most 49 characters
  int proxy_port = 0;
  std::string proxy_account;   // at most 99 characters
  std::string proxy_password;  // the rest of the 100-byte credentials buffer
};

// The path of a file beside the component: folder (ending with the folder
// separator) followed by the separator and the name, as the component has
// always formed it (the doubled separator is accepted by the file system).
std::string PathBeside(const std::string& folder, const char* name);

StartupSettings ReadStartupSettings(const std::string& ini_path);

}  // namespace q6
