// The order port: read a frame, record and trace it, apply drop and
// silence, dispatch it to its handler and send the reply under the same TR
// and handle.
#include "sim/server/frame_reader.h"
#include "sim/wire/request_check.h"
#include "sim/server/server_core.h"
#include "sim/control/frame_text.h"
#include "sim/control/trace_format.h"

namespace q6sim {
namespace {

// The client's request buffer holds 11,152 body bytes; anything far beyond
// that is not a request of ours.
constexpr uint32_t kMaxRequestBody = 1u << 20;

}  // namespace

void ServeOrderConnection(ServerCore& core, PeerSocket& connection) {
  const std::string id = "#" + std::to_string(connection.id());
  Session session = connection.Snapshot();
  while (std::optional<IncomingFrame> in = ReceiveFrame(connection, core.tracer(), id, kMaxRequestBody)) {
    const FrameHeader& header = in->header;
    const std::string user = UserOfHeader(header);
    if (!user.empty()) session.user = user;
    connection.Publish(session);
    const std::string_view body = in->Body();
    // Decided before the frame is recorded, so a test that sees the frame
    // recorded knows whether it will be answered.
    const bool drop = core.faults().CountFrame(user);
    const bool silent = !drop && core.faults().Silenced();
    core.TraceFrame(id + " <- ", ReadableRequest(header, body),
                    "TR " + std::to_string(header.tr) + " handle " + DescribeHandle(header.handle) + " user " + user +
                        " len " + std::to_string(body.size()) + ": " + DescribeRequestBody(header.tr, body));
    core.recorder().AddFrame({Port::kOrder, connection.id(), user, header.tr, header.handle, in->bytes});
    core.ReportViolations(Port::kOrder, connection.id(), user, header.tr, CheckRequestHeader(in->Head()));
    if (drop) {
      core.tracer().Line(id + " dropped after the counted frames [fault: drop]");
      break;
    }
    if (silent) {
      core.tracer().Line(id + " not answered [fault: silence]");
      continue;
    }
    HandlerContext context{core.config(), session, core.book(), core.market(), core.clock().Now(), "", {}, {}};
    std::optional<Reply> reply = core.Dispatch(context, Request{header, body});
    connection.Publish(session);
    core.SessionsChanged();
    if (!context.note.empty()) core.tracer().Line(id + "    " + context.note);
    core.ReportViolations(Port::kOrder, connection.id(), user, header.tr, context.violations);
    // The book has traded: the recall knows it even while the answer is
    // held back (delay) or lost with its connection.
    core.LogReports(context.reports);
    if (!reply) continue;
    FrameHeader out;
    out.tr = header.tr;
    out.user_field = header.user_field;
    out.handle = header.handle;
    out.error_code = reply->error_code;
    core.SendFrame(connection, out, std::move(reply->body), reply->never_compress, true);
    core.PushReports(context.reports, /*log=*/false);
  }
}

}  // namespace q6sim
