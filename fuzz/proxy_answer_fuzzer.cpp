// Feeds the proxy's answer head collector with arbitrary bytes, cut into
// chunks whose size the first input byte chooses, then reads the status
// from the first line, as the tunnel does.
#include <cstddef>
#include <cstdint>

#include "net/proxy_tunnel.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  const size_t chunk = data[0] % 32 + 1;
  ++data;
  --size;
  q6::net::ProxyAnswerHead head;
  for (size_t at = 0; at < size && !head.Ended() && !head.Overflowed(); at += chunk) {
    head.Feed(data + at, chunk < size - at ? chunk : size - at);
  }
  (void)q6::net::StatusFromFirstLine(head.FirstLine());
  return 0;
}
