/*
 * Builds and sends the request body that every order export shares, and turns the outcome into the
 * export's result text. A flow takes a BodyRoom lease and fills it with OrderBody, which writes
 * the token, the user id and the record into it. It then passes the string to SendAndCompose while
 * the lease is still held, because the body reference points into the leased string. A failed send
 * is logged and mapped to the text the export's row chooses. A successful one either waits for the
 * reply or fills the confirmation with the body's tail.
 */
#include "orders/order_flow.h"

#include "platform/clock.h"
#include "q6/texts.h"

namespace q6::orders {

BodyRoom::Lease BodyRoom::Take() {
  // Function-local static initialization is thread-safe, so concurrent first calls create one
  // pool. The pool is never deleted, so a lease that is released late still finds it.
  static auto* pool = new ReusePool<std::string>(64, 16 * 1024);
  return BodyRoom::Lease(*pool);
}

const std::string& OrderBody(BodyRoom::Lease& room, std::string_view token, std::string_view user_id,
                             UserIdPart part, std::string_view record) {
  // assign overwrites whatever an earlier lease left in the reused string, so no old bytes stay in
  // front of this body.
  std::string& body = *room;
  body.assign(token);
  // substr(0, 10) yields the whole id when it is shorter than 10; a 12-character id contributes
  // only its first 10.
  body += part == UserIdPart::kFirstTen ? user_id.substr(0, 10) : user_id;
  body += record;
  // The reference points into the leased string and is valid only while `room` is held.
  return body;
}

std::string_view Tail(std::string_view body, size_t n) {
  // Example: a 156-byte body with n = 47 yields its bytes 109 to 155; a 40-byte body yields all
  // 40.
  return body.size() <= n ? body : body.substr(body.size() - n);
}

std::string FillFormat(std::string_view format, std::string_view value) {
  std::string out(format);
  size_t at = out.find("%s");
  // Only the first "%s" is replaced, and the inserted value is not scanned again. A format without
  // "%s" comes back unchanged.
  if (at != std::string::npos) out.replace(at, 2, value);
  return out;
}

std::optional<std::string> SessionRefusal(const SessionFacts& session) {
  // Initialization is checked first, so a session that is both uninitialized and uncertified
  // reports the login text.
  if (!session.initialized) return std::string(text::kOrderNotLoggedIn);
  if (!session.cert_verified) return std::string(text::kOrderNotCertified);
  return std::nullopt;
}

bool RateGateAdmits(OrderPorts& ports, std::string_view branch, std::string_view account) {
  // The tick is read at the moment of admission, from the same clock every earlier stamp of the
  // window came from.
  return ports.accounts.AdmitOrder(branch, account, ports.clock.TickCount64());
}

std::string SendAndCompose(OrderPorts& ports, const SessionFacts& session, const OrderExport& order,
                           const std::string& body) {
  SendOutcome sent = ports.channel.Send(order.name, body, order.tr_code);
  if (!sent.sent()) {
    LogLine(ports.log, kLogError, text::kOrderLogSendFailed, __LINE__, sent.error.c_str());
    // The export's row picks the failure text; for example, kSocketErrorSuffix returns the
    // transport's error with the suffix appended.
    switch (order.failure) {
      case SendFailureText::kSocketError: return sent.error;
      case SendFailureText::kSocketErrorSuffix: return sent.error + text::kOrderSendFailedSuffix;
      case SendFailureText::kSendFailed: return text::kOrderSendFailed;
      case SendFailureText::kServerNoAnswer: return text::kOrderServerNoAnswer;
    }
  }
  // Only echo_mode 1 waits for the reply to this send's handle; any other value returns the
  // confirmation at once.
  if (session.echo_mode == 1) return ports.channel.AwaitReply(order.name, sent.handle);
  // For stock_order2 the body ends with the 156-byte record, so a tail of 47 shows the record's
  // last 47 bytes.
  return FillFormat(order.confirmation, Tail(body, order.tail));
}

std::string SendChangeDirect(OrderPorts& ports, const SessionFacts& session, const char* name,
                             const std::string& body) {
  // Unlike SendAndCompose, this path uses SendDirect with the future-order request code and has a
  // single failure text.
  SendOutcome sent = ports.channel.SendDirect(name, body, net::kTrFutureOrder);
  if (!sent.sent()) {
    LogLine(ports.log, kLogError, text::kOrderLogSendFailed, __LINE__, sent.error.c_str());
    return text::kOrderServerNoAnswer;
  }
  // Here any non-zero echo_mode waits: echo_mode 2 waits on this path but not in SendAndCompose.
  if (session.echo_mode != 0) return ports.channel.AwaitReply(name, sent.handle);
  return text::kOrderChangeSentNoWait;
}

std::string LogRefusal(OrderPorts& ports, std::string_view message) {
  // Copied into a std::string so that c_str() supplies the terminator that a string_view cannot
  // promise.
  std::string line(message);
  LogLine(ports.log, kLogError, text::kOrderLogText, __LINE__, line.c_str());
  return line;
}

}  // namespace q6::orders
