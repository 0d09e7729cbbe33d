#include <string>

#include "q6sim/texts.h"
#include "sim/handlers/tr_handlers.h"

namespace q6sim {
namespace {

// Body: "  Q6", the version right-aligned in 8, the user id in 10.
constexpr size_t kVersionOffset = 4;
constexpr size_t kVersionWidth = 8;

std::string TrimBlanks(std::string_view s) {
  while (!s.empty() && s.front() == ' ') s.remove_prefix(1);
  while (!s.empty() && s.back() == ' ') s.remove_suffix(1);
  return std::string(s);
}

bool Accepted(const Config& config, const std::string& version) {
  if (config.accept_any_version) return true;
  for (const std::string& v : config.accepted_versions)
    if (v == version) return true;
  return false;
}

}  // namespace

// Accepted: two big-endian numbers, then the expiry date as eight digits
// when the configuration has one (no date: no expiry).
std::optional<Reply> HandleVersion(HandlerContext& context, const Request& request) {
  std::string version =
      request.body.size() > kVersionOffset ? TrimBlanks(request.body.substr(kVersionOffset, kVersionWidth)) : "";
  if (!Accepted(context.config, version)) {
    context.note = "version '" + version + "' refused";
    return Reply{text::kSimVersionRefused};
  }
  Reply reply;
  reply.body.assign(8, '\0');
  WriteBigEndian32(reply.body.data(), context.config.version_numbers[0]);
  WriteBigEndian32(reply.body.data() + 4, context.config.version_numbers[1]);
  reply.body += context.config.expiry;
  context.note = "version '" + version + "' accepted";
  return reply;
}

}  // namespace q6sim
