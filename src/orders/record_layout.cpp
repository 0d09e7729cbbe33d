#include "orders/record_layout.h"

#include <algorithm>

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
  char* cell = bytes_.data() + field.offset;
  std::fill_n(cell, field.width, right ? pad : ' ');
  text.copy(right ? cell + field.width - text.size() : cell, text.size());
}

Built Finish(RecordWriter&& writer) {
  if (writer.overflowed()) return Built::Refused(text::kOrderLengthWrong);
  return Built::Record(std::move(writer).TakeBytes());
}

}  // namespace q6::orders
