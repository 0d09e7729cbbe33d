// Feeds the layouts that parse_response and parse_reply split with arbitrary
// texts, read as the exports read a caller's text; an acknowledgement also
// goes through the echo converter and its record through the report layout,
// as the receive thread and then the caller do. The first input byte chooses
// the path.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "reports/echo_converters.h"
#include "reports/report_layouts.h"

namespace {

using q6::reports::Layout;

// Every output is at most its field's width.
void Split(std::string_view text, const Layout& layout) {
  const auto outputs = q6::reports::ParseLayout(text, layout);
  for (const q6::reports::Field& field : layout.fields) {
    const auto& out = outputs[static_cast<size_t>(field.output - 1)];
    if (out && out->size() > field.width) __builtin_trap();
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  const uint8_t choice = data[0];
  // As a caller's NUL-terminated text.
  const std::string caller(reinterpret_cast<const char*>(data + 1), size - 1);
  switch (choice % 3) {
    case 0: {
      const Layout& layout = q6::reports::ReportBodyLayout();
      Split(q6::reports::BoundedText(caller.c_str(), q6::reports::Extent(layout)), layout);
      break;
    }
    case 1: {
      const std::string_view text = q6::reports::BoundedText(caller.c_str(), q6::reports::AcknowledgementExtent());
      const Layout* layout = q6::reports::LayoutOf(q6::reports::KindOfAcknowledgement(text));
      if (layout != nullptr) Split(text, *layout);
      break;
    }
    default: {
      const std::optional<std::string> record = q6::reports::ConvertAcknowledgement(caller);
      if (record) Split(*record, q6::reports::ReportBodyLayout());
      break;
    }
  }
  return 0;
}
