// The 116-byte certification-test record that the client hands to the test
// server, and its two check bytes. Pure: the test port reads the bytes, this
// file makes sense of them.
//
// Record (after descrambling): 0 user id (10), 13 branch (7), 20 account
// (7), 27 client IPv4 text (15), 42 content fields joined with commas (64,
// zero-terminated), 107..109 hour, minute, second, 110 random number (4,
// little-endian), 114 check byte 1, 115 check byte 2. On the wire bytes
// 0..113 are XOR-ed with check byte 1.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace q6sim {

inline constexpr size_t kExamRecordSize = 116;
inline constexpr uint32_t kExamHandle = 48879;

// CRC-8, polynomial 0x07, initial value 0, no reflection, no final XOR.
uint8_t Crc8(std::string_view bytes);

struct ExamRecord {
  std::string user;
  std::string branch;
  std::string account;
  std::string ip;
  std::string content;
  int hour = 0;
  int minute = 0;
  int second = 0;
  uint32_t random = 0;
  bool check1_ok = false;  // byte 114 is the CRC of the descrambled bytes 0..113
  bool check2_ok = false;  // byte 115 is the CRC of the scrambled bytes 0..114
};

// wire must hold kExamRecordSize bytes.
ExamRecord DecodeExamRecord(std::string_view wire);

}  // namespace q6sim
