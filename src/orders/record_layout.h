// Fixed-width order records described as tables of fields, and the writer
// that fills a record from such a table.
//
// Every record layout is one constexpr table of Field rows, indexed by an
// enum of its fields; builders write fields by name through RecordWriter and
// tests read them back with FieldText, so positions and widths are written
// once. A field with fixed content carries it in the table and is written by
// WriteFixed; the others carry a description of their rule.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <utility>

namespace q6::orders {

struct Field {
  std::string_view name;
  size_t offset;
  size_t width;
  // Content every record of this layout carries; empty when a builder
  // fills the field.
  std::string_view fixed;
  // For filled fields: what goes there.
  std::string_view rule = {};
};

// True when the fields follow each other without gap or overlap, cover
// exactly `width` bytes and every fixed content has its field's width.
constexpr bool TilesRecord(std::span<const Field> fields, size_t width) {
  size_t next = 0;
  for (const Field& f : fields) {
    if (f.offset != next || f.width == 0) return false;
    if (!f.fixed.empty() && f.fixed.size() != f.width) return false;
    next += f.width;
  }
  return next == width;
}

// The bytes of one field of a record (empty when the record is too short).
inline std::string_view FieldText(std::string_view record, const Field& field) {
  if (record.size() < field.offset + field.width) return {};
  return record.substr(field.offset, field.width);
}

// Room for a record of `width` spaces, taken from a pool of rooms that
// earlier records gave back, so that an order's record costs no allocation
// in steady state.
std::string RecordRoom(size_t width);
// Gives a record's room back to that pool.
void GiveBackRecordRoom(std::string&& room);

// Fills a record of spaces field by field. A text longer than its field is
// never cut or spilled into the next field: the writer notes the overflow
// and the builder refuses the record (validators normally prevent it).
class RecordWriter {
 public:
  RecordWriter(std::span<const Field> fields, size_t width) : fields_(fields), bytes_(RecordRoom(width)) {}
  ~RecordWriter() { GiveBackRecordRoom(std::move(bytes_)); }  // a refused record's room

  // Writes every field that has fixed content.
  void WriteFixed();

  // Left-aligned, padded with spaces.
  template <class Id>
  void Put(Id id, std::string_view text) {
    PutAt(fields_[static_cast<size_t>(id)], text, false, ' ');
  }
  // Right-aligned, padded with `pad` on the left.
  template <class Id>
  void PutRight(Id id, std::string_view text, char pad) {
    PutAt(fields_[static_cast<size_t>(id)], text, true, pad);
  }
  // Decimal digits with leading zeros filling the field.
  template <class Id>
  void PutNumber(Id id, uint64_t value) {
    PutRight(id, std::to_string(value), '0');
  }

  bool overflowed() const { return overflowed_; }
  const std::string& bytes() const { return bytes_; }
  std::string TakeBytes() && { return std::move(bytes_); }

 private:
  void PutAt(const Field& field, std::string_view text, bool right, char pad);

  std::span<const Field> fields_;
  std::string bytes_;
  bool overflowed_ = false;
};

// The row of a layout table for one field id.
template <class Id, size_t N>
const Field& FieldOf(const std::array<Field, N>& fields, Id id) {
  return fields[static_cast<size_t>(id)];
}

// A record, or the message of the first check that failed.
class Built {
 public:
  static Built Record(std::string bytes) { return Built(std::move(bytes), {}); }
  static Built Refused(std::string_view message) { return Built({}, std::string(message)); }
  Built(Built&&) = default;
  Built& operator=(Built&&) = default;
  Built(const Built&) = default;
  Built& operator=(const Built&) = default;
  ~Built() { GiveBackRecordRoom(std::move(record_)); }

  bool ok() const { return refusal_.empty(); }
  const std::string& record() const { return record_; }
  const std::string& refusal() const { return refusal_; }

 private:
  Built(std::string record, std::string refusal) : record_(std::move(record)), refusal_(std::move(refusal)) {}
  std::string record_;
  std::string refusal_;
};

// A writer's record (taken from it), or the length refusal when a text did
// not fit.
Built Finish(RecordWriter&& writer);

}  // namespace q6::orders
