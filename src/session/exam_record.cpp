/*
 * Builds and checks the certification-test record. ExamWindow limits submissions over time, and
 * ExamCharactersValid and SplitExamContent vet the inputs. BuildExamRecord lays the fields out at
 * fixed offsets in a zero-filled record, then adds a CRC-8 check byte, XORs the first 114 bytes
 * with it and adds a second CRC over the result. UnscrambleExamRecord undoes only the XOR step.
 */
#include "session/exam_record.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace q6::session {

// Bitwise CRC-8 with polynomial 0x07 and initial value 0, most significant bit first, with no
// final XOR.
uint8_t Crc8(std::string_view bytes) {
  uint8_t crc = 0;
  for (char c : bytes) {
    crc ^= static_cast<uint8_t>(c);
    for (int bit = 0; bit < 8; ++bit) crc = (crc & 0x80) ? static_cast<uint8_t>((crc << 1) ^ 0x07) : static_cast<uint8_t>(crc << 1);
  }
  return crc;
}

// Keeps the last ten admitted times, so an eleventh call is refused until the oldest is at least
// 360000 ms old. With calls at 0 to 9 s, one at 100 s is refused, while one at 360 s is admitted
// and the 0 s stamp is dropped. Refused calls record nothing.
bool ExamWindow::Admit(uint64_t now_ms) {
  constexpr uint64_t kWindowMs = 360000;
  if (stamps_.size() == 10) {
    if (now_ms - stamps_.front() < kWindowMs) return false;
    stamps_.pop_front();
  }
  stamps_.push_back(now_ms);
  return true;
}

bool ExamCharactersValid(std::string_view text, size_t n) {
  for (size_t i = 0; i < std::min(text.size(), n); ++i) {
    unsigned char c = static_cast<unsigned char>(text[i]);
    bool ok = c == ' ' || (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
    if (!ok) return false;
  }
  return true;
}

std::optional<std::vector<std::string>> SplitExamContent(std::string_view content) {
  // Content of kExamContentLimit characters or more is refused before any splitting.
  if (content.size() >= kExamContentLimit) return std::nullopt;
  std::vector<std::string> fields;
  size_t pos = 0;
  while (pos <= content.size()) {
    size_t comma = content.find(',', pos);
    if (comma == std::string_view::npos) comma = content.size();
    // Empty pieces from leading, trailing or doubled commas take no field position. "AB,,C" gives
    // "AB", checked against the first width, and "C", checked against the second. Empty content
    // gives no fields.
    if (comma > pos) {
      if (fields.size() == kExamFieldWidths.size()) return std::nullopt;
      if (comma - pos > kExamFieldWidths[fields.size()]) return std::nullopt;
      fields.emplace_back(content.substr(pos, comma - pos));
    }
    pos = comma + 1;
  }
  return fields;
}

std::string BuildExamRecord(const ExamInput& in) {
  std::string record(kExamRecordSize, '\0');
  auto put = [&record](size_t at, std::string_view text, size_t width) {
    std::memcpy(&record[at], text.data(), std::min(text.size(), width));
  };
  put(0, in.user_id, 10);
  put(13, in.branch, 7);
  put(20, in.account, 7);
  // The address bytes are printed in memory order, with the first byte of local_address first.
  const auto* ip = reinterpret_cast<const unsigned char*>(&in.local_address);
  char address[16];
  std::snprintf(address, sizeof address, "%u.%u.%u.%u", ip[0], ip[1], ip[2], ip[3]);
  put(27, address, 15);
  std::string joined;
  // Pieces are rejoined with single commas, so doubled commas in the caller's content are not
  // kept.
  for (const std::string& f : in.fields) joined += (joined.empty() ? "" : ",") + f;
  put(42, joined, 63);  // byte 105 at most; 106 stays zero
  record[107] = static_cast<char>(in.time.hour);
  record[108] = static_cast<char>(in.time.minute);
  record[109] = static_cast<char>(in.time.second);
  // The random value is stored least significant byte first, in bytes 110 to 113.
  for (int i = 0; i < 4; ++i) record[110 + i] = static_cast<char>((in.random >> (8 * i)) & 0xFF);
  const uint8_t check1 = Crc8(std::string_view(record).substr(0, 114));
  record[114] = static_cast<char>(check1);
  // Bytes 0 to 113 are XORed with check1 after it is computed, while bytes 114 and 115 are not.
  // Byte 115 is the CRC over the scrambled bytes and check1. For example, a check1 of 0x5A turns
  // 'A' (0x41) into 0x1B.
  for (size_t i = 0; i < 114; ++i) record[i] = static_cast<char>(record[i] ^ check1);
  record[115] = static_cast<char>(Crc8(std::string_view(record).substr(0, 115)));
  return record;
}

std::string UnscrambleExamRecord(std::string_view scrambled) {
  std::string record(scrambled);
  // XORing again with the stored byte 114 restores bytes 0 to 113. Byte 115 is not checked.
  for (size_t i = 0; i < 114 && i < record.size(); ++i) record[i] = static_cast<char>(record[i] ^ record[114]);
  return record;
}

}  // namespace q6::session
