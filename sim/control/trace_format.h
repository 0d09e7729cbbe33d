// Readable UTF-8 descriptions of frames for the trace. Pure. The login
// password never appears: it is masked here, the only place that prints a
// login body.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace q6sim {

// Code-page-950 bytes as UTF-8, control bytes as \xNN, cut after limit bytes.
std::string PrintableText(std::string_view cp950, size_t limit = 400);
std::string HexBytes(std::string_view bytes);
std::string DescribeHandle(uint32_t handle);
// A request body (from the client) or a reply body (to it), by TR code.
std::string DescribeRequestBody(uint32_t tr, std::string_view body);
std::string DescribeReplyBody(uint32_t tr, std::string_view body);

}  // namespace q6sim
