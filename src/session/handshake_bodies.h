// Request bodies of the start-up handshake and the pure readers of its
// replies. No I/O here: the session sends and receives through the
// transport.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/account_table.h"

namespace q6::session {

// "%4s%8s%10s": product "Q6", the version, the user id, each right-aligned.
std::string VersionCheckBody(std::string_view version_text, std::string_view user_id);

struct ExpiryDate {
  int year = 0, month = 0, day = 0;
};
// The expiry date at bytes 8-15 of the raw version reply (YYYYMMDD, read
// digit by digit without validation); nothing when the reply is shorter.
std::optional<ExpiryDate> ReadExpiryDate(std::string_view raw_reply);

// First 10 characters of the user id, the password cut to 16, blanks to 26
// characters, then "V".
std::string LoginBody(std::string_view user_id, std::string_view password);
// The login flag: the byte at position 75 of a reply longer than 75 bytes.
std::optional<char> ReadLoginFlag(std::string_view reply);

// Three blank-padded fields: user id (10), an empty field (1), the local
// IPv4 address "%d.%d.%d.%d" (15). `local_address` is in network order.
std::string SignedAccountsBody(std::string_view user_id, uint32_t local_address);

inline constexpr size_t kAccountRecordSize = 65;
struct AccountsReply {
  int count = 0;                        // the count the reply claims
  std::vector<AccountRecord> accounts;  // the records actually present
};
// The count (up to four digits, read until the first non-digit) and the
// 65-byte records after it. Only complete records within the body are
// read, whatever the count claims.
AccountsReply ParseAccountsReply(std::string_view body);

// Report-delivery registration bodies. `flag` is 'Y' to register.
std::string IdRegistrationBody(char flag, std::string_view user_id);
std::string AccountsRegistrationBody(char flag, const std::vector<AccountRecord>& accounts);

}  // namespace q6::session
