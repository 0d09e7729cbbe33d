#include "sim/wire/compression.h"

#include <zlib.h>

namespace q6sim {

std::string CompressBody(std::string_view body) {
  uLongf size = compressBound(static_cast<uLong>(body.size()));
  std::string out(size, '\0');
  int rc = compress(reinterpret_cast<Bytef*>(out.data()), &size,
                    reinterpret_cast<const Bytef*>(body.data()), static_cast<uLong>(body.size()));
  if (rc != Z_OK) return std::string();
  out.resize(size);
  return out;
}

std::string CorruptBody(std::string_view body, Corruption kind) {
  std::string stream = CompressBody(body.empty() ? std::string_view("corrupt") : body);
  if (kind == Corruption::kTruncated) {
    stream.resize(stream.size() / 2);
    return stream;
  }
  // A compression-method nibble other than 8 with a valid header checksum is
  // still rejected: "unknown compression method".
  stream[0] = 0x77;
  stream[1] = static_cast<char>(31 - (0x7700 % 31));
  return stream;
}

}  // namespace q6sim
