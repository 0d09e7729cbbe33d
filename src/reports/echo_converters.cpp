/*
 * Turns an order acknowledgement into a 223-character report record. It picks the form whose
 * length equals the acknowledgement's, starts from an all-blank record, writes the two-character
 * reply code, record type "01" and a three-character side code, then applies the form's copy
 * table.
 */
#include "reports/echo_converters.h"

#include <span>

namespace q6::reports {
namespace {

// Copies `width` bytes from acknowledgement_position into the record at record_position. Equal
// widths keep the record 223 long.
struct Copy {
  size_t record_position;
  size_t acknowledgement_position;
  size_t width;
};

struct EchoForm {
  size_t length;
  size_t side_position;  // 'S' sell, 'B' buy
  std::span<const Copy> copies;
};

// Record positions are those of the report body fields plus the four
// characters of reply code and record type in front.
constexpr Copy k149Copies[] = {
    {12, 2, 15}, {27, 66, 5}, {32, 38, 6}, {38, 17, 6},  {53, 23, 6},  {73, 81, 1},
    {76, 32, 3}, {108, 85, 2}, {112, 87, 60}, {172, 71, 3}, {191, 60, 6}, {203, 84, 1},
};
constexpr Copy k184Copies[] = {
    {12, 2, 8},  {20, 10, 4}, {24, 14, 2}, {26, 16, 1}, {27, 49, 4},    {31, 53, 1},
    {32, 55, 4}, {36, 59, 2}, {38, 18, 8}, {46, 26, 2}, {53, 30, 8},    {61, 38, 1},
    {73, 61, 2}, {75, 63, 1}, {76, 45, 4}, {112, 124, 60}, {191, 113, 6}, {203, 42, 1},
};
constexpr Copy k189Copies[] = {
    {12, 2, 8},  {20, 10, 4}, {24, 14, 2}, {26, 16, 1}, {27, 54, 4},    {31, 58, 1},
    {32, 60, 4}, {36, 64, 2}, {38, 18, 8}, {46, 26, 2}, {53, 30, 8},    {61, 38, 1},
    {73, 66, 2}, {75, 68, 1}, {76, 50, 4}, {112, 129, 60}, {191, 118, 6}, {203, 47, 1},
};

// The lengths differ, so at most one form matches an acknowledgement.
constexpr EchoForm kForms[] = {
    {149, 80, k149Copies},
    {184, 29, k184Copies},
    {189, 29, k189Copies},
};

constexpr size_t kReplyCodeWidth = 2;
constexpr std::string_view kConvertedRecordType = "01";
constexpr size_t kSidePosition = 48;

std::string_view SideCode(char side) {
  switch (side) {
    case 'S':
      return "01 ";
    case 'B':
      return "02 ";
    default:
      return "   ";
  }
}

}  // namespace

std::optional<std::string> ConvertAcknowledgement(std::string_view ack) {
  for (const EchoForm& form : kForms) {
    if (ack.size() != form.length) continue;
    // Record positions that no copy writes stay blank.
    std::string record(kConvertedRecordLength, ' ');
    record.replace(0, kReplyCodeWidth, ack.substr(0, kReplyCodeWidth));
    record.replace(kReplyCodeWidth, kConvertedRecordType.size(), kConvertedRecordType);
    // The side byte sits at 80 in the 149-byte form and at 29 in the others. Any letter other than
    // S or B gives three blanks.
    std::string_view side = SideCode(ack[form.side_position]);
    record.replace(kSidePosition, side.size(), side);
    for (const Copy& copy : form.copies) {
      record.replace(copy.record_position, copy.width, ack.substr(copy.acknowledgement_position, copy.width));
    }
    return record;
  }
  return std::nullopt;
}

}  // namespace q6::reports
