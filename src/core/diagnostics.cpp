#include "core/diagnostics.h"

#include <cstdio>
#include <cstring>

#include "core/version.h"
#include "platform/codepage.h"
#include "q6/texts.h"

namespace q6 {
namespace {

bool IsSpaceByte(unsigned char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

}  // namespace

std::string ShowIpText(const std::string& address, int port) {
  return "IP address : " + address + "\nport : " + std::to_string(port);
}

std::string ShowVersionText(const std::string& version_text, const std::string& server_address) {
  char text[256];
  std::snprintf(text, sizeof text, text::kShowVersion, version_text.c_str(), BuildTimeStamp().c_str());
  return text + ServerLabel(server_address);
}

std::string TrimCp950(const std::string& text) {
  // Walk characters: a lead byte and its trail byte are one non-space
  // character, so the trail byte is never taken for white space.
  size_t first = std::string::npos, end = 0;
  for (size_t i = 0; i < text.size();) {
    unsigned char c = static_cast<unsigned char>(text[i]);
    size_t width = (platform::IsCp950LeadByte(c) && i + 1 < text.size()) ? 2 : 1;
    if (width == 2 || !IsSpaceByte(c)) {
      if (first == std::string::npos) first = i;
      end = i + width;
    }
    i += width;
  }
  return first == std::string::npos ? std::string() : text.substr(first, end - first);
}

std::string ShowListText(const std::vector<AccountRecord>& accounts, bool market_first) {
  std::string result;
  for (const AccountRecord& r : accounts) {
    // The account text runs to its first zero byte.
    std::string text(r.text.c_str());
    std::string line;
    if (market_first) line += r.market;
    line += std::string(r.branch.c_str()) + "-" + r.account.c_str() + "-" + text;
    std::string cleaned;
    for (char c : line) {
      if (c != ' ') cleaned += c;
    }
    result += TrimCp950(cleaned) + "\n";
  }
  return result;
}

}  // namespace q6
