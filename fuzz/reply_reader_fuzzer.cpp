// Feeds the reply reader and decoder with arbitrary bytes, no sockets. The
// first input byte chooses the chunk size, so frames arrive cut at every
// kind of boundary, as a socket may deliver them.
#include <cstddef>
#include <cstdint>

#include "net/reply_decoder.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  const size_t chunk = data[0] % 64 + 1;
  ++data;
  --size;
  // A smaller bound keeps the fuzzer's memory small; the logic is the same.
  q6::net::FrameReader reader(1u << 20);
  const q6::net::ErrorTexts texts = {{20000, "none"}, {123, "bad"}};
  size_t at = 0;
  while (at < size && !reader.Failed()) {
    const size_t n = chunk < size - at ? chunk : size - at;
    const size_t taken = reader.Feed(data + at, n);
    at += taken;
    if (reader.HasFrame()) {
      q6::net::Frame frame = reader.Take();
      q6::net::DecodedReply reply =
          q6::net::DecodeReply(frame.header, frame.body.data(), frame.body.size(), texts);
      (void)q6::net::ReplyCode(reply.text);
    } else if (taken == 0) {
      break;
    }
  }
  return 0;
}
