#include <cstdio>
#include <string>

#include "q6sim/texts.h"
#include "sim/records/cert_token.h"
#include "sim/handlers/cert_verify.h"
#include "sim/handlers/tr_handlers.h"

namespace q6sim {
namespace {

Reply Refuse(HandlerContext& context, const std::string& reason) {
  context.note = "certificate refused: " + reason;
  char text[512];
  std::snprintf(text, sizeof text, text::kSimCertRefused, reason.c_str());
  return Reply{text};
}

// A registration whose bytes do not follow the record layout.
Reply Malformed(HandlerContext& context, const std::string& reason) {
  context.violations.push_back("certificate registration malformed: " + reason);
  return Refuse(context, reason);
}

}  // namespace

// Body: the token, zero-padded to 4096 bytes, then the 10-byte key. Answers
// exactly "OK" when the token holds a signature of the logged-in user over
// "<key without its first byte>-<digits>-<digits>"; with verification off,
// a well-formed token for that user is enough.
std::optional<Reply> HandleCertificate(HandlerContext& context, const Request& request) {
  std::string_view body = request.body;
  if (body.size() != kCertBodySize)
    return Malformed(context, "body is " + std::to_string(body.size()) + " bytes, expected 4106");
  std::string_view key = body.substr(kCertTokenArea, kCertKeySize);
  std::string why;
  auto token = ParseCertToken(body.substr(0, kCertTokenArea), &why);
  if (!token) return Malformed(context, "token: " + why);
  if (token->key != key) return Malformed(context, "key in the token differs from the key after it");
  std::string id = NormalizeUserId(key);
  const User* user = context.config.FindUser(id);
  if (user == nullptr) return Refuse(context, "unknown user " + id);
  if (!context.session.logged_in || context.session.login_user != id)
    return Refuse(context, "not logged in as " + id);
  if (context.config.verify_certificates) {
    if (user->certificate.empty()) return Refuse(context, "no certificate configured for " + id);
    SignatureCheck check = VerifySignature(token->signature, user->certificate, context.config.ca);
    if (!check.ok) return Refuse(context, check.reason);
    if (!SignedContentMatches(check.content, key))
      return Refuse(context, "signed content '" + check.content + "' does not match the key");
    context.note = "certificate of " + id + " verified, signed '" + check.content + "'";
  } else {
    context.note = "certificate of " + id + " accepted without verification";
  }
  context.session.certified = true;
  return Reply{"OK"};
}

}  // namespace q6sim
