// Turning reply frames into reply texts, without sockets. FrameReader cuts
// a byte stream into frames (fed in pieces of any size, like a socket
// delivers them); DecodeReply turns one frame into the text the waiting
// caller gets and, for the TR codes kept raw, the exact body bytes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "net/frame_header.h"
#include "net/inflate.h"

namespace q6::net {

// A reply body may claim at most this many bytes; real replies stay far
// below, and a larger claim is a broken or hostile stream, not a reason to
// allocate.
inline constexpr uint32_t kMaxReplyBody = 16u << 20;

// The server's error codes with special texts.
inline constexpr int32_t kErrorNoRecord = 20000;
inline constexpr int32_t kErrorBare = 80001;

using ErrorTexts = std::map<int32_t, std::string>;

// 10 * b0 + b1 - 528 over the first two bytes taken as signed: the two-digit
// number for "00".."99", negative for bytes from 0x80 up.
int ReplyCode(std::string_view text);
// Reply codes 88..98 are reports the server pushes; 1..4 acknowledge orders.
inline bool IsPushedReportCode(int code) { return code >= 88 && code <= 98; }
inline bool IsAcknowledgementCode(int code) { return code >= 1 && code <= 4; }
// Codes 71 and 72 answer nothing the caller asked for and are dropped.
inline bool IsDroppedCode(int code) { return code == 71 || code == 72; }

// The text for a nonzero error code in the reply header.
std::string ServerErrorText(int32_t code, const ErrorTexts& texts);

struct DecodedReply {
  std::string text;                              // may be empty
  std::optional<std::vector<uint8_t>> raw_body;  // only for kept-raw TR codes
};

// One reply: an error text when the header carries an error code, else the
// (inflated) body as text. Raw TR codes give the text up to the first 0x00
// and the whole body; other codes turn every 0x00 into a space.
DecodedReply DecodeReply(const ReplyHeader& header, const uint8_t* body, size_t length,
                         const ErrorTexts& texts, const DebugLine& debug = nullptr);

struct Frame {
  uint8_t header_bytes[kHeaderSize];  // as received (network order)
  ReplyHeader header;                  // host order
  std::vector<uint8_t> body;           // as received (compressed if flagged)
};

// Cuts frames out of a byte stream. Wanted() tells how many more bytes
// complete the current frame, so that a blocking reader never reads into
// the next one: the body length first (4 bytes), then the rest.
// Once Failed(), the reader stays failed (the stream is out of step).
class FrameReader {
 public:
  explicit FrameReader(uint32_t max_body = kMaxReplyBody) : max_body_(max_body) {}

  // Returns the number of bytes taken (at most Wanted() at a time are
  // taken, so a caller feeds again with the rest).
  size_t Feed(const uint8_t* data, size_t n);
  size_t Wanted() const;
  bool HasFrame() const { return complete_; }
  // Moves the completed frame out and starts the next one.
  Frame Take();
  // A body taken out with Take, handed back so that the next frame's body
  // is read into its room (a body too large to keep is freed).
  void GiveBack(std::vector<uint8_t>&& body);

  // True while part of a frame has arrived.
  bool MidFrame() const { return have_ > 0; }
  bool Failed() const { return failed_; }
  uint32_t ClaimedLength() const { return claimed_; }

 private:
  uint32_t max_body_;
  uint8_t header_[kHeaderSize] = {};
  size_t have_ = 0;  // bytes of the current frame so far
  uint32_t claimed_ = 0;
  std::vector<uint8_t> body_;
  bool complete_ = false;
  bool failed_ = false;
};

}  // namespace q6::net
