/*
 * Decodes the test record. Byte 114 is both the XOR key and the first check, and byte 115 checks
 * the bytes as sent; the fields are read only after descrambling. Crc8 serves both checks.
 */
#include "sim/records/exam_record.h"

namespace q6sim {
namespace {

constexpr size_t kScrambledBytes = 114;
constexpr size_t kCheck1 = 114;
constexpr size_t kCheck2 = 115;

// A zero-padded text field: the bytes up to the first zero.
std::string Field(std::string_view record, size_t offset, size_t width) {
  std::string_view f = record.substr(offset, width);
  size_t end = f.find('\0');
  return std::string(end == std::string_view::npos ? f : f.substr(0, end));
}

}  // namespace

// Bits are processed most significant first. Example: for the single byte 0x01, seven rounds shift
// it to 0x80 and the eighth round gives 0x07.
uint8_t Crc8(std::string_view bytes) {
  uint8_t crc = 0;
  for (char c : bytes) {
    crc ^= static_cast<uint8_t>(c);
    for (int bit = 0; bit < 8; ++bit)
      crc = static_cast<uint8_t>((crc & 0x80) ? (crc << 1) ^ 0x07 : crc << 1);
  }
  return crc;
}

ExamRecord DecodeExamRecord(std::string_view wire) {
  ExamRecord r;
  const uint8_t key = static_cast<uint8_t>(wire[kCheck1]);
  // Check 2 is computed on the wire bytes before descrambling, key byte included.
  r.check2_ok = Crc8(wire.substr(0, kCheck2)) == static_cast<uint8_t>(wire[kCheck2]);
  std::string plain(wire.substr(0, kExamRecordSize));
  for (size_t i = 0; i < kScrambledBytes; ++i) plain[i] = static_cast<char>(plain[i] ^ key);
  r.check1_ok = Crc8(std::string_view(plain).substr(0, kScrambledBytes)) == key;
  r.user = Field(plain, 0, 10);
  r.branch = Field(plain, 13, 7);
  r.account = Field(plain, 20, 7);
  r.ip = Field(plain, 27, 15);
  r.content = Field(plain, 42, 64);
  r.hour = static_cast<uint8_t>(plain[107]);
  r.minute = static_cast<uint8_t>(plain[108]);
  r.second = static_cast<uint8_t>(plain[109]);
  // Little-endian: byte 110 is the lowest, so 01 00 00 00 gives 1.
  for (int i = 0; i < 4; ++i) r.random |= uint32_t{static_cast<uint8_t>(plain[110 + i])} << (8 * i);
  return r;
}

}  // namespace q6sim
