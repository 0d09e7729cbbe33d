// Stock orders (TR 40001) and futures/options orders (TR 40005): the body
// is a signature token, the user id and the order record. The token is
// checked like a certificate registration (signed by the user's
// certificate over "<key without its first byte>-<digits>-<digits>", each
// token used once); the record strictly; then the desk trades it.
#include <cstdio>
#include <string>

#include "q6sim/texts.h"
#include "sim/handlers/cert_verify.h"
#include "sim/records/fo_record.h"
#include "sim/records/order_body.h"
#include "sim/market/order_book.h"
#include "sim/market/market.h"
#include "sim/records/stock_record.h"
#include "sim/handlers/tr_handlers.h"

namespace q6sim {
namespace {

// Fills the reason into a printf-style reply text; the result is cut at 511 bytes.
Reply Text(const char* format, const std::string& reason) {
  char text[512];
  std::snprintf(text, sizeof text, format, reason.c_str());
  return Reply{text};
}

Reply Malformed(HandlerContext& context, const std::string& what) {
  context.violations.push_back("order request malformed: " + what);
  context.note = "order refused: " + what;
  return Text(text::kSimOrderMalformed, what);
}

// None when the token is the user's and unspent; else why not.
std::optional<std::string> CheckToken(HandlerContext& context, const CertToken& token, const User& user) {
  // The key must equal the user's padded id in every mode. With verification off, this is the
  // whole check and no token is spent.
  if (token.key != PaddedId(user)) return "token key '" + token.key + "' is not the user " + user.id;
  if (!context.config.verify_certificates) return std::nullopt;
  if (user.certificate.empty()) return "no certificate configured for " + user.id;
  SignatureCheck check = VerifySignature(token.signature, user.certificate, context.config.ca);
  if (!check.ok) return check.reason;
  if (!SignedContentMatches(check.content, token.key))
    return "signed content '" + check.content + "' does not match the key";
  // The token is spent only after its signature and content pass, so a rejected token is not used
  // up. A false result is recorded as this user's signed content being used a second time.
  if (!context.book.SpendToken(user.id, check.content)) {
    context.violations.push_back("signature token '" + check.content + "' used a second time");
    return "token '" + check.content + "' was used before";
  }
  return std::nullopt;
}

using Decoder = std::optional<OrderRequest> (*)(std::string_view, char, std::string*);

// Runs login, body split, record decode, certificate registration and token check in that order.
// Only then is the order passed to the market, whose outcome supplies the note, the reports, the
// acknowledgement and the error code.
std::optional<Reply> HandleOrder(HandlerContext& context, const Request& request,
                                 std::initializer_list<size_t> record_sizes, Decoder decode) {
  const User* user = context.config.FindUser(context.session.login_user);
  if (!context.session.logged_in || user == nullptr) {
    context.violations.push_back("order request before login");
    context.note = "order refused: not logged in";
    return Reply{text::kSimNotLoggedIn};
  }
  std::string why;
  auto body = SplitOrderBody(request.body, user->id, record_sizes, &why);
  if (!body) return Malformed(context, why);
  // Any login flag other than '1' is passed to the decoder as '0'.
  auto order = decode(body->record, user->login_flag == '1' ? '1' : '0', &why);
  if (!order) return Malformed(context, why);
  // The record is decoded before this check so that the refusal note can describe the order.
  if (!context.session.certified) {
    context.note = "order refused, certificate not registered: " + DescribeOrder(*order);
    return Reply{text::kSimOrderNotCertified};
  }
  if (auto bad = CheckToken(context, body->token, *user)) {
    context.note = "order refused, signature: " + *bad + ": " + DescribeOrder(*order);
    return Text(text::kSimOrderSignature, *bad);
  }
  DeskOutcome outcome = context.market.RunOrder(*user, *order, context.now);
  context.note = outcome.description;
  context.reports = std::move(outcome.reports);
  Reply reply{std::move(outcome.acknowledgement)};
  reply.error_code = outcome.error_code;
  return reply;
}

}  // namespace

std::optional<Reply> HandleStockOrder(HandlerContext& context, const Request& request) {
  return HandleOrder(context, request, {kStockRecordSize}, DecodeStockRecord);
}

std::optional<Reply> HandleFoOrder(HandlerContext& context, const Request& request) {
  // The order record may have any of these three sizes: future, option or cancel.
  return HandleOrder(context, request, {kFutureRecordSize, kOptionRecordSize, kFoCancelRecordSize}, DecodeFoRecord);
}

}  // namespace q6sim
