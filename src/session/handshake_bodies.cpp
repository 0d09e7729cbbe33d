/*
 * Builds the fixed-layout request bodies of the start-up handshake and reads fields out of its
 * replies, with no I/O. Each builder returns a finished string for the session to send, and each
 * reader looks only at bytes that lie within the reply it is given. PutField and Digit are the
 * shared helpers for blank padding and for turning one character into its number.
 */
#include "session/handshake_bodies.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace q6::session {
namespace {

// A fixed-width field: the source copied left-aligned up to its end or the
// width, then blanks.
void PutField(std::string& out, std::string_view source, size_t width) {
  std::string_view cut = source.substr(0, std::min(source.size(), width));
  out.append(cut);
  // The width minus the cut's size cannot wrap, since the cut is at most the width: "AB" at width
  // 5 gives "AB" and three blanks.
  out.append(width - cut.size(), ' ');
}

// Gives the character's offset from '0', so '7' gives 7.
int Digit(char c) { return static_cast<unsigned char>(c) - '0'; }

}  // namespace

std::string VersionCheckBody(std::string_view version_text, std::string_view user_id) {
  char body[64];
  // The precisions bound each view by its own size, since a view's data need not end in a zero
  // byte; output past 63 characters is cut by the buffer.
  std::snprintf(body, sizeof body, "%4s%8.*s%10.*s", "Q6", static_cast<int>(version_text.size()),
                version_text.data(), static_cast<int>(user_id.size()), user_id.data());
  return body;
}

std::optional<ExpiryDate> ReadExpiryDate(std::string_view raw) {
  if (raw.size() < 16) return std::nullopt;
  ExpiryDate d;
  // The digit bytes '1','2','3','4' at positions 8 to 11 give the year 1234.
  d.year = Digit(raw[8]) * 1000 + Digit(raw[9]) * 100 + Digit(raw[10]) * 10 + Digit(raw[11]);
  d.month = Digit(raw[12]) * 10 + Digit(raw[13]);
  d.day = Digit(raw[14]) * 10 + Digit(raw[15]);
  return d;
}

std::string LoginBody(std::string_view user_id, std::string_view password) {
  // Made in one buffer of its final size: a reallocation would leave a copy
  // of the password behind in freed memory.
  std::string body;
  // 26 characters of padded id and password plus the closing 'V'.
  body.reserve(27);
  body.append(user_id.substr(0, std::min<size_t>(user_id.size(), 10)));
  body.append(password.substr(0, std::min<size_t>(password.size(), 16)));
  // A 10-character id and 16-character password fill exactly 26; a 6-character id and 8-character
  // password get 12 blanks.
  if (body.size() < 26) body.append(26 - body.size(), ' ');
  body += 'V';
  return body;
}

std::optional<char> ReadLoginFlag(std::string_view reply) {
  if (reply.size() <= 75) return std::nullopt;
  return reply[75];
}

std::string SignedAccountsBody(std::string_view user_id, uint32_t local_address) {
  // Reading the bytes in memory order keeps network order, so b[0] is the first octet on any host.
  const auto* b = reinterpret_cast<const unsigned char*>(&local_address);  // network order
  char ip[32];
  // Each octet has at most three digits, so the text always fits its 15-character field.
  std::snprintf(ip, sizeof ip, "%u.%u.%u.%u", b[0], b[1], b[2], b[3]);
  std::string body;
  PutField(body, user_id, 10);
  PutField(body, "", 1);
  PutField(body, ip, 15);
  return body;
}

AccountsReply ParseAccountsReply(std::string_view body) {
  AccountsReply reply;
  // Stops at the first non-digit, the fourth character or the body's end: "12A4" gives 12.
  for (size_t i = 0; i < 4 && i < body.size() && body[i] >= '0' && body[i] <= '9'; ++i) {
    reply.count = reply.count * 10 + Digit(body[i]);
  }
  if (body.size() < 4) return reply;
  // Records start at byte 4 even when the count had fewer digits.
  std::string_view records = body.substr(4);
  // Bytes short of a full record are left unread: 140 bytes after the count hold 2 records and 10
  // spare bytes.
  const size_t present = records.size() / kAccountRecordSize;
  const size_t wanted = reply.count > 0 ? static_cast<size_t>(reply.count) : 0;
  for (size_t i = 0; i < std::min(present, wanted); ++i) {
    std::string_view r = records.substr(i * kAccountRecordSize, kAccountRecordSize);
    AccountRecord account;
    account.holder_id = std::string(r.substr(0, 10));
    // Record layout: holder id 0 to 9, market 10, branch 11 to 17, account 18 to 24, text 25 to
    // 64.
    account.market = r[10];
    // Branch and account number are zero-terminated texts in their fields.
    account.branch = std::string(r.substr(11, 7).data(), strnlen(r.data() + 11, 7));
    account.account = std::string(r.substr(18, 7).data(), strnlen(r.data() + 18, 7));
    account.text = std::string(r.substr(25, 40));
    reply.accounts.push_back(std::move(account));
  }
  return reply;
}

std::string IdRegistrationBody(char flag, std::string_view user_id) {
  // 36 zero bytes, then the flag, "001", the user id zero-padded in 4 to 27 and "00000004" in 28
  // to 35.
  std::string body(36, '\0');
  body[0] = flag;
  std::memcpy(&body[1], "001", 3);
  std::string_view id = user_id.substr(0, std::min<size_t>(user_id.size(), 24));
  std::memcpy(&body[4], id.data(), id.size());
  std::memcpy(&body[28], "00000004", 8);
  return body;
}

std::string AccountsRegistrationBody(char flag, const std::vector<AccountRecord>& accounts) {
  std::string body(4 + 32 * accounts.size(), '\0');
  body[0] = flag;
  char count[8];
  // Only the last three digits are kept: 1005 accounts are written as "005".
  std::snprintf(count, sizeof count, "%03d", static_cast<int>(accounts.size() % 1000));
  std::memcpy(&body[1], count, 3);
  for (size_t i = 0; i < accounts.size(); ++i) {
    char* entry = &body[4 + 32 * i];
    // Entry layout: market at 0, branch blank-padded in 1 to 7, account zero-padded in 8 to 14,
    // zeros to 23, "00000008" in 24 to 31.
    entry[0] = accounts[i].market;
    std::string branch = accounts[i].branch.substr(0, 7);
    branch.resize(7, ' ');
    std::memcpy(entry + 1, branch.data(), 7);
    std::string_view account = std::string_view(accounts[i].account).substr(0, 7);
    std::memcpy(entry + 8, account.data(), account.size());
    std::memcpy(entry + 24, "00000008", 8);
  }
  return body;
}

}  // namespace q6::session
