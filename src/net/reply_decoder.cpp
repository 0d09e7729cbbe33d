#include "net/reply_decoder.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <optional>

#include "core/reuse_pool.h"
#include "net/tr_codes.h"
#include "q6/texts.h"

namespace q6::net {
namespace {

// An inflate room kept in the pool between replies has at most this much.
constexpr size_t kKeptInflateRoom = 1u << 20;

// Zero bytes inside a reply become blanks. Most replies have none, so the
// search runs at memchr's speed rather than a byte at a time.
void BlankZeroBytes(std::string& text) {
  char* at = text.data();
  char* const end = at + text.size();
  while ((at = static_cast<char*>(std::memchr(at, 0, static_cast<size_t>(end - at)))) != nullptr) {
    *at++ = ' ';
  }
}

}  // namespace

int ReplyCode(std::string_view text) {
  const int b0 = text.size() > 0 ? static_cast<signed char>(text[0]) : 0;
  const int b1 = text.size() > 1 ? static_cast<signed char>(text[1]) : 0;
  return 10 * b0 + b1 - 528;
}

std::string ServerErrorText(int32_t code, const ErrorTexts& texts) {
  char line[512];
  if (code == kErrorBare) {
    std::snprintf(line, sizeof line, text::kNetBareServerError, code);
    return line;
  }
  auto it = texts.find(code);
  if (it == texts.end()) {
    std::snprintf(line, sizeof line, text::kNetUnknownServerError, code);
    return line;
  }
  std::string out = "Error: TR [" + std::to_string(code) + "] " + it->second;
  if (code == kErrorNoRecord) out += text::kNetNoRecordSuffix;
  return out;
}

DecodedReply DecodeReply(const ReplyHeader& header, const uint8_t* body, size_t length,
                         const ErrorTexts& texts, const DebugLine& debug) {
  DecodedReply reply;
  if (header.error_code != 0) {
    reply.text = ServerErrorText(header.error_code, texts);
    return reply;
  }
  // Compressed replies inflate into rooms kept from reply to reply (an
  // unusually large one's room is freed instead). The lease lives to the end,
  // as body then points into it.
  static auto* rooms = new ReusePool<std::vector<uint8_t>>(4, kKeptInflateRoom);
  std::optional<ReusePool<std::vector<uint8_t>>::Lease> room;
  if (header.compressed) {
    room.emplace(*rooms);
    std::optional<size_t> inflated = InflateInto(&**room, body, length, debug);
    if (!inflated) {
      reply.text = text::kNetCannotInflate;
      return reply;
    }
    body = (*room)->data();
    length = *inflated;
  }
  if (IsKeptRaw(header.tr_code)) {
    reply.raw_body.emplace(body, body + length);
    const uint8_t* end = std::find(body, body + length, uint8_t{0});
    reply.text.assign(reinterpret_cast<const char*>(body), static_cast<size_t>(end - body));
  } else {
    reply.text.assign(reinterpret_cast<const char*>(body), length);
    BlankZeroBytes(reply.text);
  }
  return reply;
}

size_t FrameReader::Wanted() const {
  if (failed_ || complete_) return 0;
  if (have_ < 4) return 4 - have_;
  return kHeaderSize + claimed_ - have_;
}

size_t FrameReader::Feed(const uint8_t* data, size_t n) {
  size_t taken = 0;
  while (taken < n && !failed_ && !complete_) {
    const size_t step = std::min(n - taken, Wanted());
    if (have_ < kHeaderSize) {
      const size_t into_header = std::min(step, kHeaderSize - have_);
      std::memcpy(header_ + have_, data + taken, into_header);
      have_ += into_header;
      taken += into_header;
      if (have_ == 4) {
        claimed_ = GetBigEndian32(header_);
        if (claimed_ > max_body_) {
          failed_ = true;
          break;
        }
        body_.clear();
        body_.reserve(std::min<uint32_t>(claimed_, 1u << 16));  // grows as bytes arrive
      }
    } else {
      body_.insert(body_.end(), data + taken, data + taken + step);
      have_ += step;
      taken += step;
    }
    if (have_ >= kHeaderSize && have_ == kHeaderSize + claimed_) complete_ = true;
  }
  return taken;
}

void FrameReader::GiveBack(std::vector<uint8_t>&& body) {
  if (have_ != 0 || body_.capacity() != 0 || body.capacity() > (1u << 16)) return;
  body.clear();
  body_ = std::move(body);
}

Frame FrameReader::Take() {
  Frame frame;
  std::memcpy(frame.header_bytes, header_, kHeaderSize);
  frame.header = UnpackReplyHeader(header_);
  frame.body = std::move(body_);
  body_ = {};
  have_ = 0;
  claimed_ = 0;
  complete_ = false;
  return frame;
}

}  // namespace q6::net
