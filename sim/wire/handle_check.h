// Request handles as the client makes them: a product of a sequence prime
// (313..3301, one per sequence number 1..400) and a multiplier prime
// (3307..4093), with the number of 1 bits of the product in the high byte.
// The sandbox only reads handles for its trace and echoes them back; it
// breaks one on purpose when a test asks for a reply the client must not
// match.
#pragma once

#include <cstdint>
#include <optional>

namespace q6sim {

struct HandleInfo {
  int sequence = 0;          // 1..400
  int multiplier_index = 0;  // 0..99
};

// The sequence number and multiplier behind a well-formed handle, or none.
std::optional<HandleInfo> DecodeHandle(uint32_t handle);
// A handle with the same product whose high byte no longer matches its bit
// count, so every client check rejects it.
uint32_t BreakHandle(uint32_t handle);

}  // namespace q6sim
