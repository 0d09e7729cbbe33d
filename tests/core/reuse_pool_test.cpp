// Which buffers the pool keeps for the next lease.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "core/reuse_pool.h"

namespace q6 {
namespace {

TEST(ReusePool, KeepsBuffersOfUsefulRoomUpToItsCount) {
  struct Case {
    const char* name;
    std::vector<size_t> given;  // the room of each buffer given back, in order
    std::vector<size_t> taken;  // the room of each buffer then taken, in order
  } cases[] = {
      {"under 64 bytes of room is dropped", {63}, {0}},
      {"64 bytes of room is kept", {64}, {64}},
      {"more than max_room is dropped", {1025}, {0}},
      {"max_room is kept", {1024}, {1024}},
      {"at most kept are held, the last first", {100, 200, 300}, {200, 100, 0}},
  };
  for (const Case& c : cases) {
    ReusePool<std::vector<uint8_t>> pool(2, 1024);
    for (size_t room : c.given) {
      std::vector<uint8_t> buffer;
      buffer.reserve(room);
      pool.Give(std::move(buffer));
    }
    for (size_t room : c.taken) EXPECT_EQ(pool.Take().capacity(), room) << c.name;
  }
}

}  // namespace
}  // namespace q6
