// zlib bodies of reply frames: the client inflates with zlib's one-shot
// uncompress, so replies are made with the one-shot compress (zlib header and
// checksum included).
#pragma once

#include <string>
#include <string_view>

namespace q6sim {

std::string CompressBody(std::string_view body);

// Bodies that the client must fail to inflate. kBadHeader is refused by any
// zlib at once; kTruncated is a good stream cut in half, which older zlib
// releases report as "buffer too small" and so tests that the client's
// growing loop still ends.
enum class Corruption { kBadHeader, kTruncated };
std::string CorruptBody(std::string_view body, Corruption kind);

}  // namespace q6sim
