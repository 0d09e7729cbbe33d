// The response-store and parser exports: thin over the process's store and
// the report layouts. Result strings are the caller's to free.
#include <array>
#include <cstdint>

#include "api/process.h"
#include "api/result.h"
#include "q6/texts.h"
#include "reports/report_layouts.h"
#include "reports/response_store.h"

namespace {

using q6::reports::Layout;

// The process's single response store, shared by every export below.
q6::reports::ResponseStore& Store() { return q6::TheProcess().responses; }

// Stores each wanted output through its pointer; null pointers skip their
// field entirely.
template <size_t N>
void FillOutputs(std::string_view text, const Layout& layout, const std::array<q6_result*, N>& outs) {
  // Bit i marks outs[i] as wanted. For example, passing only out1 and out3 gives 0b101, which is
  // 5. The 32-bit mask covers at most 32 outputs, and N is 26 or 14 here.
  uint32_t wanted = 0;
  for (size_t i = 0; i < N; ++i) {
    if (outs[i] != nullptr) wanted |= 1u << i;
  }
  std::vector<std::optional<std::string>> values = q6::reports::ParseLayout(text, layout, wanted);
  // Stops at the shorter of the outputs and the parsed values. A field with no value, or with a
  // null pointer, leaves its output untouched.
  for (size_t i = 0; i < N && i < values.size(); ++i) {
    if (outs[i] != nullptr && values[i]) *outs[i] = q6::MakeResult(*values[i]);
  }
}

}  // namespace

extern "C" {

Q6_API void* get_response_evt(void) { return Store().DuplicateEventHandle(); }

Q6_API q6_result get_response_evtname(void) { return q6::MakeResult(Store().EventName()); }

Q6_API q6_result get_response_log(void) {
  // An empty optional from the store is answered with the no-reports text.
  return q6::MakeResult(Store().AllFitted().value_or(q6::text::kNoReports));
}

Q6_API q6_result timer_response_log(void) {
  return q6::MakeResult(Store().TakeOldestFitted().value_or(q6::text::kNoReports));
}

// Maps the store's yes or no to 1 or 0 for C callers.
Q6_API int check_response_buffer(void) { return Store().HasRecords() ? 1 : 0; }

Q6_API int fifo_response(char* buffer) { return Store().Fifo(buffer); }

Q6_API int parse_response(const char* body, q6_result* out1, q6_result* out2, q6_result* out3,
                          q6_result* out4, q6_result* out5, q6_result* out6, q6_result* out7,
                          q6_result* out8, q6_result* out9, q6_result* out10, q6_result* out11,
                          q6_result* out12, q6_result* out13, q6_result* out14,
                          q6_result* out15, q6_result* out16, q6_result* out17,
                          q6_result* out18, q6_result* out19, q6_result* out20,
                          q6_result* out21, q6_result* out22, q6_result* out23,
                          q6_result* out24, q6_result* out25, q6_result* out26) {
  // A null body returns 0 and writes no output.
  if (body == nullptr) return 0;
  const Layout& layout = q6::reports::ReportBodyLayout();
  // Reading of the body is limited to the report layout's extent.
  FillOutputs(q6::reports::BoundedText(body, q6::reports::Extent(layout)), layout,
              std::array<q6_result*, 26>{out1,  out2,  out3,  out4,  out5,  out6,  out7,  out8,  out9,
                                         out10, out11, out12, out13, out14, out15, out16, out17, out18,
                                         out19, out20, out21, out22, out23, out24, out25, out26});
  // Returns the fixed report body length, however many fields were filled.
  return static_cast<int>(q6::reports::kReportBodyLength);
}

Q6_API int parse_reply(const char* reply, q6_result* out1, q6_result* out2, q6_result* out3,
                       q6_result* out4, q6_result* out5, q6_result* out6, q6_result* out7,
                       q6_result* out8, q6_result* out9, q6_result* out10, q6_result* out11,
                       q6_result* out12, q6_result* out13, q6_result* out14) {
  if (reply == nullptr) return 0;
  std::string_view text = q6::reports::BoundedText(reply, q6::reports::AcknowledgementExtent());
  // The acknowledgement's kind selects its layout; a kind with no layout returns 0 with no output
  // written.
  q6::reports::AcknowledgementKind kind = q6::reports::KindOfAcknowledgement(text);
  const Layout* layout = q6::reports::LayoutOf(kind);
  if (layout == nullptr) return 0;
  FillOutputs(text, *layout,
              std::array<q6_result*, 14>{out1, out2, out3, out4, out5, out6, out7, out8, out9, out10,
                                         out11, out12, out13, out14});
  // The kind goes back as an int, telling the caller which layout the filled outputs follow.
  return static_cast<int>(kind);
}

}  // extern "C"
