#include <string>

#include "q6sim/texts.h"
#include "sim/handlers/tr_handlers.h"

namespace q6sim {
namespace {

// Body: flag ('Y' register, else unregister), a three-digit entry count,
// then 32-byte entries: a 24-byte key area and an 8-digit key type,
// "00000004" for a user id and "00000008" for an account.
constexpr size_t kEntrySize = 32;
constexpr size_t kKeyArea = 24;

}  // namespace

// The client never waits for an answer; one is sent only when the
// configuration asks for it (the receive thread then takes it as an ordinary
// reply).
std::optional<Reply> HandleRegistration(HandlerContext& context, const Request& request) {
  std::string_view body = request.body;
  size_t count = 0;
  bool digits = body.size() >= 4;
  for (size_t i = 1; digits && i < 4; ++i) {
    digits = body[i] >= '0' && body[i] <= '9';
    if (digits) count = count * 10 + static_cast<size_t>(body[i] - '0');
  }
  if (!digits || body.size() != 4 + kEntrySize * count) {
    context.note = "registration body malformed (" + std::to_string(body.size()) + " bytes)";
    context.violations.push_back("report registration body malformed: " + std::to_string(body.size()) +
                                 " bytes, expected a flag, a three-digit count and 32 bytes per entry");
  } else {
    bool on = body[0] == 'Y';
    int accounts = 0;
    for (size_t i = 0; i < count; ++i) {
      std::string_view type = body.substr(4 + kEntrySize * i, kEntrySize).substr(kKeyArea);
      if (type == "00000004") context.session.reports_by_id = on;
      if (type == "00000008") ++accounts;
    }
    if (accounts > 0) {
      context.session.reports_by_account = on;
      context.session.registered_accounts = on ? accounts : 0;
    }
    context.note = std::string(on ? "register " : "unregister ") + std::to_string(count) + " entr" +
                   (count == 1 ? "y" : "ies");
  }
  if (!context.config.answer_registration) return std::nullopt;
  return Reply{text::kSimRegistrationOk};
}

}  // namespace q6sim
