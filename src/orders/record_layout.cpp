/*
 * Supplies pooled record buffers and the writing steps of RecordWriter. A writer starts from a
 * room of spaces, fields are placed by offset, and Finish either hands out the bytes or refuses
 * when any text overflowed.
 */
#include "orders/record_layout.h"

#include <algorithm>

#include "core/reuse_pool.h"
#include "q6/texts.h"

namespace q6::orders {
namespace {

// Records are a few hundred bytes; one room per caller thread ordering at
// the same time is kept.
ReusePool<std::string>& RecordRooms() {
  static auto* pool = new ReusePool<std::string>(64, 1024);
  return *pool;
}

}  // namespace

std::string RecordRoom(size_t width) {
  std::string room = RecordRooms().Take();
  // assign resizes the reused string and blanks it, so bytes from an earlier record never remain.
  room.assign(width, ' ');
  return room;
}

void GiveBackRecordRoom(std::string&& room) { RecordRooms().Give(std::move(room)); }

void RecordWriter::WriteFixed() {
  for (const Field& f : fields_) {
    if (!f.fixed.empty()) bytes_.replace(f.offset, f.width, f.fixed);
  }
}

void RecordWriter::PutAt(const Field& field, std::string_view text, bool right, char pad) {
  // An over-long text writes nothing and only sets the flag, so neighbouring fields stay intact;
  // Finish then refuses the record.
  if (text.size() > field.width) {
    overflowed_ = true;
    return;
  }
  char* cell = bytes_.data() + field.offset;
  // Example: width 5 and text "12" give "00012" right-aligned with '0', or "12   " left-aligned;
  // left alignment always pads with spaces.
  std::fill_n(cell, field.width, right ? pad : ' ');
  text.copy(right ? cell + field.width - text.size() : cell, text.size());
}

Built Finish(RecordWriter&& writer) {
  if (writer.overflowed()) return Built::Refused(text::kOrderLengthWrong);
  return Built::Record(std::move(writer).TakeBytes());
}

}  // namespace q6::orders
