/*
 * Splits fixed-position report and acknowledgement texts by walking a table of Field entries. Each
 * entry names its output slot, offset, width and conversion, and Convert cuts that field's bytes
 * and applies the conversion through the field_conversions functions. ParseLayout first pads the
 * text with spaces to the layout's Extent, which counts the wider integer read span and the market
 * byte, so every substr and the market-byte lookup stay inside the text. KindOfAcknowledgement and
 * LayoutOf pick the acknowledgement table from byte 2.
 */
#include "reports/report_layouts.h"

#include <algorithm>
#include <string>

#include "reports/field_conversions.h"

namespace q6::reports {
namespace {

using C = Conversion;

// The last entry, output 26 at offset 218 with width 1, ends at 219, the report body's length.
// Output 12 is an integer read over 6 characters from 72, so it ends at 78.
constexpr Field kReportBodyFields[] = {
    {1, 0, 8, C::kText},       {2, 8, 8, C::kText},         {3, 16, 7, C::kRaw},
    {4, 23, 5, C::kRaw},       {5, 28, 6, C::kRaw},         {6, 34, 10, C::kText},
    {7, 44, 3, C::kRaw},       {8, 47, 2, C::kRaw},         {9, 49, 10, C::kMarketPrice},
    {10, 59, 10, C::kPrice, 10000}, {11, 69, 3, C::kRaw},   {12, 72, 6, C::kInteger},
    {13, 78, 6, C::kRaw},      {14, 84, 20, C::kText},      {15, 104, 4, C::kRaw},
    {16, 108, 60, C::kText},   {17, 168, 3, C::kRaw},       {18, 171, 15, C::kRaw},
    {19, 186, 1, C::kRaw},     {20, 187, 6, C::kRaw},       {21, 193, 6, C::kRaw},
    {22, 199, 1, C::kRaw},     {23, 200, 4, C::kRaw},       {24, 204, 8, C::kRaw},
    {25, 212, 6, C::kRaw},     {26, 218, 1, C::kRaw},
};

// Output 7 is set by neither kind, output 12 only for stock.
constexpr Field kStockFields[] = {
    {1, 2, 8, C::kText},     {2, 10, 7, C::kRaw},     {3, 66, 5, C::kRaw},
    {4, 38, 6, C::kRaw},     {5, 17, 6, C::kText},    {6, 23, 9, C::kDecimal},
    {8, 32, 6, C::kInteger}, {9, 60, 6, C::kRaw},     {10, 85, 2, C::kText},
    {11, 87, 60, C::kText},  {12, 81, 2, C::kRaw},    {13, 84, 1, C::kRaw},
    {14, 148, 1, C::kRaw},
};

// Output 8 is a 4-wide integer at 45, so it is read over bytes 45 to 50. Output 11 ends at 184,
// the furthest any acknowledgement field reads, which makes AcknowledgementExtent 184; the stock
// table ends at 149.
constexpr Field kFuturesFields[] = {
    {1, 2, 8, C::kText},     {2, 10, 7, C::kRaw},     {3, 49, 6, C::kRaw},
    {4, 55, 6, C::kRaw},     {5, 18, 10, C::kText},   {6, 30, 12, C::kText},
    {8, 45, 4, C::kInteger}, {9, 113, 6, C::kRaw},    {10, 120, 4, C::kRaw},
    {11, 124, 60, C::kText}, {13, 42, 3, C::kRaw},    {14, 61, 3, C::kRaw},
};

// The second member is the highest output number, not the entry count: the stock table has 13
// entries but numbers outputs up to 14.
const Layout kReportBody{kReportBodyFields, 26};
const Layout kStock{kStockFields, 14};
const Layout kFutures{kFuturesFields, 14};

constexpr char kFuturesMarket = 'F';
constexpr size_t kMarketByte = 9;
constexpr size_t kKindByte = 2;

// An integer field is read over at least kIntegerDigits characters, so a 4-wide field at 45 reads
// 6 bytes. Extent uses this same span, which keeps the padding long enough.
size_t ReadSpan(const Field& field) {
  return field.conversion == C::kInteger ? std::max(field.width, kIntegerDigits) : field.width;
}

// The text must already be padded to the layout's extent, as ParseLayout does, because substr
// throws std::out_of_range when the offset passes the end.
std::string Convert(std::string_view text, const Field& field) {
  std::string_view bytes = text.substr(field.offset, ReadSpan(field));
  switch (field.conversion) {
    case C::kRaw:
      return std::string(bytes);
    case C::kText:
      return TextField(bytes);
    case C::kPrice:
      return PriceField(bytes, field.divisor);
    case C::kMarketPrice:
      // The divisor comes from byte 9 of the whole text rather than from the field, so a futures
      // body ('F') divides by 1000.
      return PriceField(bytes, text[kMarketByte] == kFuturesMarket ? 1000 : 10000);
    case C::kInteger:
      return IntegerField(bytes, field.width);
    case C::kDecimal:
      return DecimalField(bytes);
  }
  // Reached only for a value outside the enumerators, and it gives an empty string.
  return std::string();
}

}  // namespace

const Layout& ReportBodyLayout() { return kReportBody; }

AcknowledgementKind KindOfAcknowledgement(std::string_view text) {
  // A text of two bytes or fewer has no byte at position 2, so it is kNone.
  if (text.size() <= kKindByte) return AcknowledgementKind::kNone;
  switch (text[kKindByte]) {
    case 'S':
      return AcknowledgementKind::kStock;
    case 'F':
      return AcknowledgementKind::kFutures;
    default:
      return AcknowledgementKind::kNone;
  }
}

const Layout* LayoutOf(AcknowledgementKind kind) {
  switch (kind) {
    case AcknowledgementKind::kStock:
      return &kStock;
    case AcknowledgementKind::kFutures:
      return &kFutures;
    case AcknowledgementKind::kNone:
      break;
  }
  return nullptr;
}

size_t Extent(const Layout& layout) {
  // The floor of 10 holds even for a layout whose fields all end before byte 9.
  size_t extent = kMarketByte + 1;  // kMarketPrice looks at the market byte
  for (const Field& field : layout.fields) extent = std::max(extent, field.offset + ReadSpan(field));
  return extent;
}

size_t AcknowledgementExtent() { return std::max(Extent(kStock), Extent(kFutures)); }

std::string_view BoundedText(const char* text, size_t limit) {
  if (text == nullptr) return std::string_view();
  size_t length = 0;
  while (length < limit && text[length] != '\0') ++length;  // never reads past the terminator
  return std::string_view(text, length);
}

std::vector<std::optional<std::string>> ParseLayout(std::string_view text, const Layout& layout,
                                                    uint32_t wanted) {
  // Padding a copy with spaces to the extent is what makes a short text read as blanks, zero
  // prices and zero integers instead of reading past its end.
  std::string padded(text);
  padded.resize(std::max(padded.size(), Extent(layout)), ' ');
  std::vector<std::optional<std::string>> outputs(layout.outputs);
  for (const Field& field : layout.fields) {
    // Output n is selected by bit n - 1 of wanted, so output 12 needs bit 11 (0x800). Outputs with
    // no table entry stay empty.
    if ((wanted >> (field.output - 1) & 1u) == 0) continue;
    outputs[field.output - 1] = Convert(padded, field);
  }
  return outputs;
}

}  // namespace q6::reports
