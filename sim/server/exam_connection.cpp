// The test port: certification-test frames (TR 100134, handle 48879, a
// 116-byte scrambled record). Each is recorded with its check results and
// traced; nothing is answered, as the client reads no reply.
#include <cstdio>

#include "sim/records/exam_record.h"
#include "sim/server/frame_reader.h"
#include "sim/server/server_core.h"
#include "sim/wire/tr_codes.h"
#include "sim/control/trace_format.h"

namespace q6sim {
namespace {

// A header that claims more is closed by ReceiveFrame instead of being read.
constexpr uint32_t kMaxBody = 1u << 16;

// Wall-clock stamp stored with each submission, as "YYYY-MM-DD HH:MM:SS".
std::string Stamp(const q6::platform::LocalTime& t) {
  char text[32];
  std::snprintf(text, sizeof text, "%04d-%02d-%02d %02d:%02d:%02d", t.year, t.month, t.day, t.hour, t.minute,
                t.second);
  return text;
}

// Each text field goes through PrintableText before it reaches the trace line.
std::string Describe(const ExamRecord& r) {
  char time[16];
  std::snprintf(time, sizeof time, "%02d:%02d:%02d", r.hour, r.minute, r.second);
  return "user [" + PrintableText(r.user) + "] branch [" + PrintableText(r.branch) + "] account [" +
         PrintableText(r.account) + "] ip [" + PrintableText(r.ip) + "] content [" + PrintableText(r.content) +
         "] time " + time + " random " + std::to_string(r.random) + " check1 " + (r.check1_ok ? "ok" : "WRONG") +
         " check2 " + (r.check2_ok ? "ok" : "WRONG");
}

}  // namespace

void ServeExamConnection(ServerCore& core, PeerSocket& connection) {
  const std::string id = "#" + std::to_string(connection.id());
  // Ends when the peer closes, a frame is cut short or a body is too long.
  while (std::optional<IncomingFrame> in = ReceiveFrame(connection, core.tracer(), id, kMaxBody)) {
    const FrameHeader& header = in->header;
    const std::string user = UserOfHeader(header);
    // Every frame is recorded first, including ones that are not tests.
    core.recorder().AddFrame({Port::kTest, connection.id(), user, header.tr, header.handle, in->bytes});
    // TR, handle and body length must all match before the body is decoded.
    const bool is_exam =
        header.tr == kTrExam && header.handle == kExamHandle && header.body_length == kExamRecordSize;
    std::vector<std::string> wrong;
    if (header.marker != kProtocolMarker) wrong.push_back("protocol marker byte is not 0x13");
    if (!is_exam) wrong.push_back("not a certification test: TR, handle 48879 and 116 body bytes expected");
    // Does nothing unless strict mode is on.
    core.ReportViolations(Port::kTest, connection.id(), user, header.tr, wrong);
    if (!is_exam) {
      core.tracer().Line(id + " <- not a certification test: TR " + std::to_string(header.tr) + " handle " +
                         std::to_string(header.handle) + " len " + std::to_string(header.body_length));
      // No answer goes back; the loop reads the next frame.
      continue;
    }
    ExamSubmission exam;
    exam.record = DecodeExamRecord(in->Body());
    exam.peer = connection.peer();
    exam.time = Stamp(core.clock().Now());
    core.tracer().Line(id + " <- certification test: " + Describe(exam.record));
    // A bad check byte is reported, but the submission is still recorded below.
    if (!exam.record.check1_ok || !exam.record.check2_ok)
      core.ReportViolations(Port::kTest, connection.id(), user, header.tr, {"certification test check byte wrong"});
    core.recorder().AddExam(std::move(exam));
  }
}

}  // namespace q6sim
