// What show_ip, show_version, show_list and show_list2 answer.
#pragma once

#include <string>
#include <vector>

#include "core/account_table.h"

namespace q6 {

std::string ShowIpText(const std::string& address, int port);
// Also the text init_q6 logs; `version_text` is the component's version.
std::string ShowVersionText(const std::string& version_text, const std::string& server_address);
// One line per account, blanks removed and white space trimmed; with
// `market_first` the market letter leads the line.
std::string ShowListText(const std::vector<AccountRecord>& accounts, bool market_first);

}  // namespace q6
