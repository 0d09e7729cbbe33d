// The fixed-position layouts the client program splits with parse_response
// (the 219-character report body) and parse_reply (stock and futures order
// acknowledgements): each is a table of fields walked by one parser.
//
// Short texts: a text shorter than its layout is read as if it were padded
// with spaces up to the layout's extent, so no field is ever read past the
// text's end. A field beyond the end thus gives spaces (raw), an empty
// text, 0.0000 (price), 0 (integer) or "." (decimal). Pure functions.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace q6::reports {

enum class Conversion {
  kRaw,          // the field's bytes
  kText,         // TextField
  kPrice,        // PriceField by the field's divisor
  kMarketPrice,  // PriceField by 1000 for a futures body (byte 9 'F'), else 10000
  kInteger,      // IntegerField, read over kIntegerDigits characters
  kDecimal,      // DecimalField
};

struct Field {
  int output;  // 1-based output number of the export
  size_t offset;
  size_t width;
  Conversion conversion;
  int divisor = 0;  // kPrice only
};

struct Layout {
  std::span<const Field> fields;
  int outputs;  // highest output number of the export
};

inline constexpr size_t kReportBodyLength = 219;

const Layout& ReportBodyLayout();

// The kinds parse_reply returns: the byte at position 2 of an acknowledgement.
enum class AcknowledgementKind { kNone = 0, kStock = 1, kFutures = 2 };
AcknowledgementKind KindOfAcknowledgement(std::string_view text);
// The layout of a kind; null for kNone.
const Layout* LayoutOf(AcknowledgementKind kind);

// One past the furthest byte any field of the layout reads.
size_t Extent(const Layout& layout);
// How far parse_reply may need to read, whatever the kind.
size_t AcknowledgementExtent();

// A caller's NUL-terminated text, read no further than its terminator and
// at most limit characters.
std::string_view BoundedText(const char* text, size_t limit);

// The layout's fields converted; element i is output i + 1. Outputs the
// layout does not set, and those whose bit (output - 1) is clear in wanted,
// stay empty.
std::vector<std::optional<std::string>> ParseLayout(std::string_view text, const Layout& layout,
                                                    uint32_t wanted = ~0u);

}  // namespace q6::reports
