// Inflating reply bodies: one pass over the stream, with a buffer that grows
// geometrically up to the size cap.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "deflate.h"
#include "net/inflate.h"

namespace q6::net {
namespace {

using testing::Deflate;

// Inflates and counts the buffers the inflater asked for.
struct Counted {
  std::optional<std::vector<uint8_t>> out;
  int buffers = 0;
};
Counted InflateCounting(const std::vector<uint8_t>& packed, size_t max_length = kMaxInflatedLength) {
  Counted c;
  c.out = InflateReplyBody(packed.data(), packed.size(), [&](const char* line) {
    if (std::strncmp(line, "GlobalAlloc( ", 13) == 0) ++c.buffers;
  }, max_length);
  return c;
}

TEST(InflateOnce, AHighlyCompressibleBodyGrowsTheBufferOnlyAFewTimes) {
  // About 1000:1; growing by three compressed sizes at a time and starting
  // over each time took hundreds of passes over 16 MiB.
  const std::vector<uint8_t> data(16u << 20, 0);
  const std::vector<uint8_t> packed = Deflate(data);
  ASSERT_LT(packed.size() * 500, data.size());
  Counted c = InflateCounting(packed);
  ASSERT_TRUE(c.out.has_value());
  EXPECT_TRUE(*c.out == data);
  EXPECT_LE(c.buffers, 12);
}

TEST(InflateOnce, ABodyBeyondTheCapIsRefusedWithoutWorkingUpToItSlowly) {
  const std::vector<uint8_t> packed = Deflate(std::vector<uint8_t>(4u << 20, 0));
  Counted capped = InflateCounting(packed, 1u << 20);
  EXPECT_FALSE(capped.out.has_value());
  EXPECT_LE(capped.buffers, 12);
  // Exactly at the cap still fits.
  Counted fits = InflateCounting(packed, 4u << 20);
  ASSERT_TRUE(fits.out.has_value());
  EXPECT_EQ(fits.out->size(), 4u << 20);
}

TEST(InflateOnce, ABadChecksumFails) {
  std::vector<uint8_t> bad_checksum = Deflate(std::vector<uint8_t>(100000, 'x'));
  bad_checksum.back() ^= 1;
  EXPECT_FALSE(InflateReplyBody(bad_checksum.data(), bad_checksum.size()).has_value());
}

}  // namespace
}  // namespace q6::net
