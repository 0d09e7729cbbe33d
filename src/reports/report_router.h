// Where a text that the receive thread read goes when it answers no
// request: pushed reports (reply codes 88 to 98) go to the response store,
// codes 71 and 72 are dropped, and while orders do not wait for their echo
// (EchoMode 0) an order acknowledgement (codes 1 to 4) is turned into a
// report record and stored (one of no known length is dropped). Everything
// else answers a request, and is left to the caller waiting for it.
//
// The path of a pushed report: the receive thread (net/transport_receive)
// reads the frame, fills no slot for it and hands the text to OnText here,
// which calls ResponseStore::AddResponse; fifo_response takes it from the
// store.
//
// Threading: OnText runs on the receive thread; EchoMode is read atomically.
#pragma once

#include <atomic>
#include <cstdint>
#include <string>

#include "net/transport_sink.h"
#include "reports/response_store.h"

namespace q6::reports {

class ReportRouter final : public net::TransportSink {
 public:
  // Both outlive the router.
  ReportRouter(ResponseStore& store, const std::atomic<int32_t>& echo_mode)
      : store_(store), echo_mode_(echo_mode) {}

  bool Takes(int code) const override;
  void OnText(const std::string& text) override;

 private:
  ResponseStore& store_;
  const std::atomic<int32_t>& echo_mode_;
};

}  // namespace q6::reports
