/*
 * Decodes a request header once and adds one message for each rule it breaks: the marker, bytes 4
 * to 6, the error code and the handle. An empty vector means the header passed.
 */
#include "sim/wire/request_check.h"

#include <cstdio>

#include "sim/wire/frame.h"
#include "sim/wire/handle_check.h"

namespace q6sim {

std::vector<std::string> CheckRequestHeader(std::string_view header_bytes) {
  std::vector<std::string> found;
  const FrameHeader header = DecodeHeader(header_bytes);
  if (header.marker != kProtocolMarker) {
    char text[96];
    std::snprintf(text, sizeof text, "protocol marker byte is 0x%02X, expected 0x13", header.marker);
    found.emplace_back(text);
  }
  // Raw bytes are read here because DecodeHeader keeps only byte 5 of these three.
  if (header_bytes[4] != 0 || header_bytes[5] != 0 || header_bytes[6] != 0)
    found.emplace_back("header bytes 4 to 6 are not zero");
  if (header.error_code != 0) found.push_back("request carries error code " + std::to_string(header.error_code));
  char handle[16];
  // The handle text is formatted even when the handle is valid; 16 bytes fit "0x", eight digits
  // and the terminator.
  std::snprintf(handle, sizeof handle, "0x%08X", header.handle);
  if (!DecodeHandle(header.handle))
    found.push_back(std::string("handle ") + handle + " is not a client handle (bit count or primes wrong)");
  return found;
}

}  // namespace q6sim
