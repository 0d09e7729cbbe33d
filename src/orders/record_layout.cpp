#include "orders/record_layout.h"

#include "q6/texts.h"

namespace q6::orders {

void RecordWriter::WriteFixed() {
  for (const Field& f : fields_) {
    if (!f.fixed.empty()) bytes_.replace(f.offset, f.width, f.fixed);
  }
}

void RecordWriter::PutAt(const Field& field, std::string_view text, bool right, char pad) {
  if (text.size() > field.width) {
    overflowed_ = true;
    return;
  }
  std::string cell(field.width, right ? pad : ' ');
  cell.replace(right ? field.width - text.size() : 0, text.size(), text);
  bytes_.replace(field.offset, field.width, cell);
}

Built Finish(const RecordWriter& writer) {
  if (writer.overflowed()) return Built::Refused(text::kOrderLengthWrong);
  return Built::Record(writer.bytes());
}

}  // namespace q6::orders
