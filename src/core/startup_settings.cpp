/*
 * Reads the Server section of q6.ini into StartupSettings, each text limited by the buffer size
 * handed to the profile reader, and forms the paths of files beside the component.
 */
#include "core/startup_settings.h"

#include "platform/files.h"
#include "platform/profile.h"

namespace q6 {
namespace {
constexpr char kSection[] = "Server";
constexpr size_t kCredentialsBuffer = 100;
}  // namespace

std::string PathBeside(const std::string& folder, const char* name) {
  return folder + platform::kPathSeparator + name;
}

StartupSettings ReadStartupSettings(const std::string& ini) {
  StartupSettings s;
  // A buffer of 50 leaves room for 49 characters and the NUL; Port's buffer of 6 leaves 5.
  s.address = platform::ReadProfileString(ini, kSection, "Address", "", 50);
  s.port = platform::ReadProfileString(ini, kSection, "Port", "", 6);
  s.no_msgbox = platform::ReadProfileInt(ini, kSection, "no_msgbox", 0);
  s.pre_ca = platform::ReadProfileInt(ini, kSection, "PRE_CA", 10);
  s.no_unsolicited = platform::ReadProfileInt(ini, kSection, "no_unsolicited", 1);
  s.log_file = platform::ReadProfileInt(ini, kSection, "log_file", 0);
  s.proxy_address = platform::ReadProfileString(ini, kSection, "ProxyAddress", "", 50);
  s.proxy_port = platform::ReadProfileInt(ini, kSection, "ProxyPort", 0);
  s.proxy_account = platform::ReadProfileString(ini, kSection, "ProxyAccount", "", kCredentialsBuffer);
  // Account, colon and password share one 100-byte buffer.
  size_t used = s.proxy_account.size() + 1;
  // An account of 20 characters uses 21 with the colon, leaving 78 for the password, which is read
  // with a 79-byte buffer; an account of 98 or more leaves nothing, and the password stays empty.
  size_t rest = used < kCredentialsBuffer - 1 ? kCredentialsBuffer - 1 - used : 0;
  s.proxy_password = rest > 0 ? platform::ReadProfileString(ini, kSection, "ProxyPassword", "", rest + 1)
                              : std::string();
  return s;
}

}  // namespace q6
