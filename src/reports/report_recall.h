// The day's reports as the server answers a recall (kTrReportRecall), turned into
// the caller's form: a five-digit count N and N records of 245 characters.
// The server answers either in that form already ("text form") or with
// records of 250 bytes ("record form") that are rewritten field by field.
// Pure functions over the answer's bytes; nothing is read beyond them.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace q6::reports {

inline constexpr size_t kRecallCountDigits = 5;
inline constexpr size_t kRecalledRecord = 245;
inline constexpr size_t kRecallServerRecord = 250;

// The count in the answer's first five bytes (as the C runtime's atoi reads
// them; a negative count reads as 0).
int64_t RecallCount(const std::vector<uint8_t>& answer);

// True when the answer is exactly the count followed by that many
// 245-character records.
bool IsRecallTextForm(const std::vector<uint8_t>& answer);

// The caller's result; nothing for an answer shorter than the count. In the
// text form the answer whole, zero bytes made blanks; in the record form
// the records that are wholly there (at most the count), rewritten, after
// their number in five digits.
std::optional<std::string> RecallResult(const std::vector<uint8_t>& answer);

// One 250-byte server record as the caller's 245 characters; zero bytes
// become blanks.
std::string RewriteRecallRecord(std::string_view record);

// A 10-character price field cut to 9: the first nine characters for the
// kinds and products that carry a sign-less wide price, otherwise the field
// without its first character, a leading '-' kept in front.
std::string CutRecallPrice(std::string_view record, std::string_view field);

}  // namespace q6::reports
