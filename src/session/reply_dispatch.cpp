/*
 * Sorts each reply text by its code; a true return tells the transport the text was handled here
 * and answers no request.
 */
#include "session/reply_dispatch.h"

#include "net/reply_decoder.h"

namespace q6::session {
namespace {

constexpr size_t kAckLengths[] = {149, 184, 189};

bool IsAckLength(size_t n) {
  for (size_t k : kAckLengths) {
    if (n == k) return true;
  }
  return false;
}

}  // namespace

bool ReplyDispatch::OnText(const std::string& text) {
  const int code = net::ReplyCode(text);
  if (net::IsPushedReportCode(code)) {
    if (steps_.add_response) steps_.add_response(text.substr(0, kReportRecordWidth));
    return true;
  }
  if (code == 71 || code == 72) return true;
  if (state_.echo_mode.load() == 0 && net::IsAcknowledgementCode(code)) {
    // Acknowledgements of other lengths, or with either step unset, are still consumed and
    // dropped.
    if (IsAckLength(text.size()) && steps_.convert_ack && steps_.add_response) {
      const std::string record = steps_.convert_ack(text);
      if (!record.empty()) steps_.add_response(record);
    }
    return true;
  }
  return false;
}

}  // namespace q6::session
