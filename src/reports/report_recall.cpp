/*
 * Turns a recall answer into the caller's form. RecallResult reads the five-digit count with
 * RecallCount and passes a text-form answer through with its zero bytes blanked. Otherwise it
 * rewrites each whole 250-byte server record with RewriteRecallRecord. That rewrite walks
 * kRecallLayout, copying spans, inserting blanks and narrowing three 10-character prices to 9
 * through CutRecallPrice, whose choice depends on the record kind and the product code.
 */
#include "reports/report_recall.h"

#include <algorithm>
#include <array>
#include <cstdio>

namespace q6::reports {
namespace {

enum class Source { kCopy, kBlank, kPrice };

struct RecallField {
  size_t width;
  Source source;
  size_t from;  // input position (kCopy, kPrice)
};

// The 245 output characters, left to right.
constexpr std::array<RecallField, 12> kRecallLayout{{
    {12, Source::kCopy, 0},    // record kind (0-1) and what follows
    {2, Source::kBlank, 0},
    {9, Source::kPrice, 12},
    {3, Source::kBlank, 0},
    {48, Source::kCopy, 24},
    {1, Source::kCopy, 72},
    {9, Source::kPrice, 73},
    {9, Source::kPrice, 83},
    {128, Source::kCopy, 93},
    {16, Source::kCopy, 221},
    {4, Source::kCopy, 237},
    {4, Source::kCopy, 241},
}};

// Each server price is 10 characters and each rewritten one is 9. With input bytes 22 and 23
// skipped and five blanks inserted, the bytes read from 0 to 244 become exactly 245 output
// characters.
constexpr size_t kPriceField = 10;
// The product code is read from bytes 58 to 60 of the server record.
constexpr size_t kProductAt = 58;

// Kinds 92, 93, 97 and 98 always keep the first nine characters. Kinds 90 and 91 do so only for
// products RHF, RTF and XEF, and every other record drops the first character instead.
bool KeepsFirstNine(std::string_view record) {
  const std::string_view kind = record.substr(0, 2);
  const std::string_view product = record.substr(kProductAt, 3);
  if (kind == "90" || kind == "91") return product == "RHF" || product == "RTF" || product == "XEF";
  return kind == "92" || kind == "93" || kind == "97" || kind == "98";
}

}  // namespace

int64_t RecallCount(const std::vector<uint8_t>& answer) {
  // Only the first five bytes count. Spaces are skipped, then one sign, then digits up to the
  // first other byte: "00012" gives 12, " -3" gives 0 and "     " gives 0.
  std::string digits(answer.begin(), answer.begin() + static_cast<std::ptrdiff_t>(std::min(answer.size(), kRecallCountDigits)));
  size_t i = 0;
  while (i < digits.size() && digits[i] == ' ') ++i;
  bool negative = i < digits.size() && digits[i] == '-';
  if (i < digits.size() && (digits[i] == '-' || digits[i] == '+')) ++i;
  int64_t n = 0;
  for (; i < digits.size() && digits[i] >= '0' && digits[i] <= '9'; ++i) n = n * 10 + (digits[i] - '0');
  return negative ? 0 : n;
}

bool IsRecallTextForm(const std::vector<uint8_t>& answer) {
  // A count of 2 makes the text form exactly 5 + 2 * 245 = 495 bytes. An answer of any other
  // length is handled as the record form.
  return answer.size() >= kRecallCountDigits &&
         answer.size() == kRecallCountDigits + kRecalledRecord * static_cast<size_t>(RecallCount(answer));
}

std::string CutRecallPrice(std::string_view record, std::string_view field) {
  std::string f(field.substr(0, kPriceField));
  f.resize(kPriceField, ' ');
  if (KeepsFirstNine(record)) return f.substr(0, kPriceField - 1);
  // When the first character is dropped, a sign is kept by writing '-' over the new first
  // character: "-001234567" becomes "-01234567", and " 123456789" becomes "123456789".
  std::string cut = f.substr(1);
  if (f[0] == '-') cut[0] = '-';
  return cut;
}

std::string RewriteRecallRecord(std::string_view record) {
  std::string in(record.substr(0, kRecallServerRecord));
  // Padding to 250 with spaces keeps every copy and price read inside a record that is shorter
  // than a full server record.
  in.resize(kRecallServerRecord, ' ');
  std::string out;
  out.reserve(kRecalledRecord);
  for (const RecallField& field : kRecallLayout) {
    switch (field.source) {
      case Source::kCopy: out.append(in, field.from, field.width); break;
      case Source::kBlank: out.append(field.width, ' '); break;
      case Source::kPrice: out.append(CutRecallPrice(in, std::string_view(in).substr(field.from, kPriceField))); break;
    }
  }
  // Zero bytes anywhere in the rewritten record, including inside the prices, become blanks.
  std::replace(out.begin(), out.end(), '\0', ' ');
  return out;
}

std::optional<std::string> RecallResult(const std::vector<uint8_t>& answer) {
  if (answer.size() < kRecallCountDigits) return std::nullopt;
  if (IsRecallTextForm(answer)) {
    std::string out(answer.begin(), answer.end());
    std::replace(out.begin(), out.end(), '\0', ' ');
    return out;
  }
  // Only whole records are counted, and never more than the stated count. For example, 600 bytes
  // with a count of 3 hold (600 - 5) / 250 = 2 records, so the result is "00002" followed by 490
  // characters.
  const size_t there = (answer.size() - kRecallCountDigits) / kRecallServerRecord;
  const size_t records = std::min<size_t>(there, static_cast<size_t>(RecallCount(answer)));
  char count[24];
  std::snprintf(count, sizeof count, "%05zu", records);
  std::string out(count);
  out.reserve(kRecallCountDigits + records * kRecalledRecord);
  const std::string_view bytes(reinterpret_cast<const char*>(answer.data()), answer.size());
  for (size_t r = 0; r < records; ++r) {
    out += RewriteRecallRecord(bytes.substr(kRecallCountDigits + r * kRecallServerRecord, kRecallServerRecord));
  }
  return out;
}

}  // namespace q6::reports
