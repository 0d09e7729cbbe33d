/*
 * Checks that LogLine writes a formatted line to a LineLog only when that log's Enabled accepts
 * the level. MaskedLog accepts levels by bit mask and keeps every line it is given.
 */
#include "core/line_log.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace q6 {
namespace {

// Takes only the levels in `mask`, and keeps what it is given.
class MaskedLog : public LineLog {
 public:
  explicit MaskedLog(uint32_t mask) : mask_(mask) {}
  void Write(uint32_t, const std::string& line) override { lines.push_back(line); }
  // A level is taken when it shares any bit with the mask: with mask 0x004, level 0x004 is taken
  // and 0x040 is not.
  bool Enabled(uint32_t level) const override { return (level & mask_) != 0; }
  std::vector<std::string> lines;

 private:
  uint32_t mask_;
};

TEST(LineLog, FormatsTakenLinesWhateverTheirLengthAndSkipsTheOthers) {
  // The lengths sit on both sides of 512 and far beyond it, so a taken line must come out whole at
  // any length.
  for (size_t length : {0u, 1u, 510u, 511u, 512u, 4000u}) {
    SCOPED_TRACE(length);
    const std::string text(length, 'x');
    MaskedLog log(0x004);
    LogLine(log, 0x040, "%d:%s", 7, text.c_str());
    EXPECT_TRUE(log.lines.empty());
    LogLine(log, 0x004, "%d:%s", 7, text.c_str());
    ASSERT_EQ(log.lines.size(), 1u);
    EXPECT_EQ(log.lines[0], "7:" + text);
  }
}

}  // namespace
}  // namespace q6
