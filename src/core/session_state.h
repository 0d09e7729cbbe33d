// The session state that every export reads: the flags, the user, the
// settings read at start-up and the texts the transport and handshake leave
// for the caller.
//
// Threading: `flags` is atomic. Texts that the receive thread, the reconnect
// timer and callers write concurrently are GuardedTexts. The plain settings
// are written by init_q6 (one caller at a time) and read by everyone else.
#pragma once

#include <atomic>
#include <cstdint>
#include <map>
#include <string>

#include "core/guarded_text.h"
#include "core/password_store.h"
#include "core/server_settings.h"
#include "core/session_flags.h"
#include "platform/sync.h"
#include "core/account_table.h"

namespace q6 {

struct SessionState {
  SessionFlags flags;

  GuardedText user_id;   // blank-padded to at least 10 characters, upper-cased
  std::string dll_path;  // the module's folder, ending with the folder separator
  ServerSettings server;
  PasswordStore stored_password;
  AccountTable accounts;
  std::map<int32_t, std::string> error_texts;  // from err_code.txt

  // The text for a request that was not sent: g_sSocketError (with "Error: "
  // in front when it has no "Error"), or a fixed text when a new connection
  // has emptied it meanwhile. Always a failure text.
  std::string NotSentText() const;

  GuardedText socket_error;   // g_sSocketError: last transport failure
  GuardedText login_error;    // reply text of a failed login
  GuardedText version_error;  // reply text of a failed version check
  GuardedText expiry_notice;  // empty when the component does not expire
  GuardedText version_text;   // the component's version number, e.g. "10010"
  GuardedText login_flag;     // one character from the login reply

  std::atomic<uint32_t> last_send_tick{0};
  std::atomic<int> multiplier_index{0};
  std::atomic<int32_t> echo_mode{1};
  std::atomic<int32_t> reports_registered{0};

  // From q6.ini.
  std::atomic<int32_t> pre_ca{10};
  std::atomic<int32_t> no_msgbox{0};
  std::atomic<int32_t> no_unsolicited{1};
};

}  // namespace q6
