#include "session/startup.h"

#include <cstdlib>
#include <cstring>

#include "core/diagnostics.h"
#include "core/error_texts.h"
#include "core/startup_settings.h"
#include "core/user_id.h"
#include "core/version.h"
#include "net/proxy_tunnel.h"
#include "net/request_handles.h"
#include "platform/files.h"
#include "platform/message_box.h"
#include "q6/texts.h"

namespace q6 {

Startup::Startup(SessionState& session, OperationLog& log, platform::Clock& clock, StartupSteps steps)
    : session_(session), log_(log), clock_(clock), steps_(std::move(steps)) {}

std::string Startup::InitQ6(const char* user_id, char* password) {
  // A running session keeps its user, its password for the next
  // reconnection and its handle multiplier (replies to requests already
  // sent must still match): other threads read them without a lock.
  if (steps_.session_running && steps_.session_running()) return text::kAlreadyInitialized;
  session_.version_error.Set("");
  session_.stored_password.Store(password ? password : "");
  session_.multiplier_index = net::ChooseMultiplierIndex(clock_.PerformanceCounter());
  log_.Write(kLogTrace, "%s(%d): DLL_PATH=%s\r\n", "q6", __LINE__, session_.dll_path.c_str());
  // Orders placed on other threads meanwhile read it (and are refused: no
  // session runs), so it is set once, whole.
  session_.user_id.Set(NormalizeUserId(user_id ? user_id : ""));

  if (!session_.flags.Test(kInitialized)) {
    if (!log_.Open(session_.user_id.Get(), session_.dll_path) && session_.no_msgbox == 0 &&
        platform::ShowMessageBox(text::kLogCreateAsk, nullptr, platform::kMbOkCancelExclamation) ==
            platform::kMessageBoxCancel) {
      return text::kLogCreateStop;
    }
    if (!steps_.load_signing_library || !steps_.load_signing_library(session_.dll_path)) {
      return text::kSignerNotLoaded;
    }
  }
  if (session_.flags.Test(kInitialized)) {
    // Looked at once more: a log_out on another thread may have ended the
    // session meanwhile, and then it is not initialized any more.
    return session_.flags.Test(kInitialized) ? text::kAlreadyInitialized : text::kInitFailed;
  }

  std::string failure;
  if (!ReadConfiguration(&failure)) return failure;
  return steps_.connect_and_log_in(password);
}

bool Startup::ReadConfiguration(std::string* failure) {
  const std::string error_path = PathBeside(session_.dll_path, "err_code.txt");
  std::optional<std::string> error_file = platform::ReadWholeFile(error_path);
  if (!error_file) {
    *failure = std::string(text::kCannotOpen) + error_path;
    log_.Write(kLogError, text::kLogCannotOpen, __LINE__, failure->c_str());
    return false;
  }

  const std::string ini = PathBeside(session_.dll_path, "q6.ini");
  StartupSettings settings = ReadStartupSettings(ini);
  log_.Write(kLogTrace, "q6(%d): ini_path=%s\r\n", __LINE__, ini.c_str());
  session_.no_msgbox = settings.no_msgbox;
  session_.pre_ca = settings.pre_ca;
  session_.no_unsolicited = settings.no_unsolicited;
  log_.SetNoDebugOutput((settings.log_file & kLogNoDebugOutput) != 0);
  log_.Write(kLogSettings, "q6(%d): address=%s:%s\r\n", __LINE__, settings.address.c_str(),
             settings.port.c_str());

  if (!settings.proxy_address.empty() && settings.proxy_port != 0) {
    if (!settings.proxy_account.empty()) {
      // The tunnel request has room for 57 joined bytes; cutting them would
      // send credentials the proxy can only refuse.
      *failure = net::CheckProxyCredentials(settings.proxy_account, settings.proxy_password);
      if (!failure->empty()) {
        log_.Write(kLogError, "q6(%d): %s\r\n", __LINE__, failure->c_str());
        return false;
      }
      session_.server.proxy_auth =
          net::Base64EncodeCredentials(settings.proxy_account + ":" + settings.proxy_password);
    }
    session_.server.proxy_address = settings.proxy_address;
    session_.server.proxy_port = settings.proxy_port;
    log_.Write(kLogSettings, "q6(%d): ProxyAddress=%s:%d\r\n", __LINE__,
               settings.proxy_address.c_str(), settings.proxy_port);
  }

  session_.server.address = settings.address;
  session_.server.port = std::atoi(settings.port.c_str());
  if (session_.server.address.empty() || session_.server.port == 0) {
    log_.Write(kLogError, text::kLogServerSettingsWrong, __LINE__);
    *failure = text::kServerSettingsWrong;
    return false;
  }

  session_.error_texts = ParseErrorTexts(*error_file);
  session_.version_text.Set(ComponentVersionText());
  log_.Write(kLogSettings, text::kLogStartReporting, "q6", __LINE__);
  log_.Write(kLogSettings, text::kLogVersionNumber, "q6", __LINE__,
             session_.version_text.Get().c_str());
  return true;
}

}  // namespace q6
