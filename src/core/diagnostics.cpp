/*
 * Formats the answers of the diagnostic exports: the server address and port, the version line
 * with its build time and server label, and one cleaned line per account.
 */
#include "core/diagnostics.h"

#include <cstdio>
#include <cstring>

#include "core/version.h"
#include "platform/cp950_text.h"
#include "q6/texts.h"

namespace q6 {

std::string ShowIpText(const std::string& address, int port) {
  return "IP address : " + address + "\nport : " + std::to_string(port);
}

std::string ShowVersionText(const std::string& version_text, const std::string& server_address) {
  char text[256];
  // snprintf cuts a longer formatted text to 255 bytes before the server label is appended.
  std::snprintf(text, sizeof text, text::kShowVersion, version_text.c_str(), BuildTimeStamp().c_str());
  return text + ServerLabel(server_address);
}

std::string ShowListText(const std::vector<AccountRecord>& accounts, bool market_first) {
  std::string result;
  for (const AccountRecord& r : accounts) {
    // The account text runs to its first zero byte.
    std::string text(r.text.c_str());
    std::string line;
    if (market_first) line += r.market;
    // Branch and account are also cut at their first zero byte. With market_first, market S,
    // branch "12 34", account "567" and text "ab" give "S1234-567-ab" once blanks are dropped.
    line += std::string(r.branch.c_str()) + "-" + r.account.c_str() + "-" + text;
    std::string cleaned;
    for (char c : line) {
      if (c != ' ') cleaned += c;
    }
    result += platform::TrimCp950(cleaned) + "\n";
  }
  return result;
}

}  // namespace q6
