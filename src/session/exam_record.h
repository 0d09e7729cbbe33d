// The API certification test record and its submission window. Pure: the
// export in exam1st.cpp does the I/O.
#pragma once

#include <array>
#include <cstdint>
#include <deque>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/clock.h"

namespace q6::session {

inline constexpr size_t kExamRecordSize = 116;
inline constexpr uint32_t kExamHandle = 48879;  // 0xBEEF, fixed
inline constexpr size_t kExamContentLimit = 64;  // the content must stay below it
inline constexpr std::array<size_t, 12> kExamFieldWidths = {1, 6, 11, 1, 3, 3, 1, 6, 11, 1, 3, 3};

// CRC-8, polynomial 0x07, initial value 0, no reflection, no final XOR.
uint8_t Crc8(std::string_view bytes);

// At most 10 submissions in any 6 minutes, counted over the process.
class ExamWindow {
 public:
  // Counts the call when it is admitted.
  bool Admit(uint64_t now_ms);

 private:
  std::deque<uint64_t> stamps_;  // oldest first, at most 10
};

// Every character within the first n is a blank, a digit or a Latin letter
// (a shorter text passes).
bool ExamCharactersValid(std::string_view text, size_t n);

// The content's fields as the record takes them: split at commas with empty
// fields skipped. Nothing when the content is 64 bytes or longer, has more
// than 12 fields, or a field exceeds its width.
std::optional<std::vector<std::string>> SplitExamContent(std::string_view content);

struct ExamInput {
  std::string_view user_id, branch, account;
  uint32_t local_address = 0;  // network order
  std::vector<std::string> fields;
  platform::LocalTime time;
  uint32_t random = 0;
};
// The 116-byte record, check bytes computed and scrambled.
std::string BuildExamRecord(const ExamInput& input);
// Undoes the scrambling (XOR with byte 114): gives the record as built.
std::string UnscrambleExamRecord(std::string_view record);

}  // namespace q6::session
