// Feeds the signed-accounts reply parser with arbitrary bodies and sends
// what it read back through the registration body builder, as start-up
// does with the accounts of a real reply.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "session/handshake_bodies.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view body(reinterpret_cast<const char*>(data), size);
  q6::session::AccountsReply reply = q6::session::ParseAccountsReply(body);
  if (reply.accounts.size() * q6::session::kAccountRecordSize > size) __builtin_trap();
  (void)q6::session::AccountsRegistrationBody('Y', reply.accounts);
  return 0;
}
