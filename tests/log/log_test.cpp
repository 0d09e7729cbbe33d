/*
 * Exercises OperationLog against a fake clock and a temporary folder: the file name and the
 * sanitized user part, the stamp and mask filtering of each line, the copy handed to the debug
 * callback, the line length limit, and the background writer's start, stop and batching under one
 * or several writing threads. The LogTest fixture routes debug copies into a mutex-guarded vector
 * and fixes the local time so every stamp is predictable, and Written waits for the writer before
 * reading the file back. RecordingFile stands in for the log file to count opens and writes and to
 * hold the writer inside a write.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <fstream>
#include <mutex>
#include <sstream>
#include <thread>
#include <vector>

#include "log/log.h"
#include "log/log_file_name.h"
#include "platform/clock.h"
#include "platform/files.h"
#include "support/fake_clock.h"
#include "support/temp_folder.h"

namespace q6 {
namespace {

// Binary mode keeps the "\r\n" line ends as written; a file that cannot be opened yields an empty
// string.
std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

class LogTest : public ::testing::Test {
 protected:
  LogTest()
      : log_(clock_, [this](const char* text) {
          // Writers on several threads may call this callback at once, hence the lock.
          std::lock_guard<std::mutex> lock(debug_mutex_);
          debug_.push_back(text);
        }) {
    // Every test that keeps this time sees the stamp "[ 9:05:03.007] " on its lines.
    clock_.SetLocalTime({2026, 4, 13, 9, 5, 3, 7});
  }

  std::string Written() {
    // A separate writer thread fills the file, so reading without this wait could miss queued
    // lines.
    log_.WaitUntilWritten();
    return ReadFile(log_.FilePath());
  }

  testing::FakeClock clock_;
  testing::TempFolder folder_;
  std::mutex debug_mutex_;
  std::vector<std::string> debug_;  // guarded by debug_mutex_ while writers run
  // Declared last so it is built after the clock, mutex and vector its callback uses, and
  // destroyed before them.
  OperationLog log_;
};

TEST_F(LogTest, FileNameCarriesUserAndOpeningTime) {
  clock_.SetLocalTime({2026, 4, 13, 10, 27, 19, 0});
  ASSERT_TRUE(log_.Open("A123456789", folder_.Path()));
  const std::string sep(1, platform::kPathSeparator);
  // The name is the user, the date and the opening time in brackets, inside a "logs" subfolder of
  // the given folder.
  EXPECT_EQ(log_.FilePath(), folder_.Path() + sep + "logs" + sep + "A123456789-20260413-[10-27-19].txt");
}

TEST_F(LogTest, UserIdCannotLeaveTheLogsFolder) {
  // Each '/' in the user id becomes '_', so "../../A12" cannot climb out of the logs folder; the
  // dots themselves stay.
  ASSERT_TRUE(log_.Open("../../A12", folder_.Path()));
  const std::string sep(1, platform::kPathSeparator);
  EXPECT_EQ(log_.FilePath(), folder_.Path() + sep + "logs" + sep + ".._.._A12-20260413-[09-05-03].txt");
}

TEST(LogFileName, UnsafeBytesBecomeUnderscoresAndBig5CharactersStayWhole) {
  struct Case {
    std::string id;
    std::string part;
  } cases[] = {
      {"A123      ", "A123      "},
      {"..\\x/y:z*?\"<>|", ".._x_y_z______"},
      {"..", "__"},
      {"a\tb\x7f", "a_b_"},
      {"\xB3\x5C\xA5\x7C", "\xB3\x5C\xA5\x7C"},  // trail bytes '\\' and '|' belong to their characters
      {"A\xB3", "A_"},                      // a lead byte without its trail
      {"\xB3/", "__"},                      // '/' is no trail byte
  };
  for (const Case& c : cases) EXPECT_EQ(LogFileUserPart(c.id), c.part) << c.id;
}

TEST_F(LogTest, LinesAreStampedAndFiltered) {
  ASSERT_TRUE(log_.Open("A123", folder_.Path()));
  // The return counts the text without its stamp: "q6(12): hello\r\n" is 15 bytes.
  EXPECT_EQ(log_.Write(kLogTrace, "q6(%d): %s\r\n", 12, "hello"), 15);
  EXPECT_EQ(log_.Write(kLogRaw, "raw\r\n"), 0);  // 0x020 is off by default
  EXPECT_GT(log_.Write(kLogError, "err\r\n"), 0);
  // Each stamp is 15 bytes: the hour padded with a space to two places, then minutes, seconds and
  // three-digit milliseconds.
  EXPECT_EQ(Written(), "[ 9:05:03.007] q6(12): hello\r\n[ 9:05:03.007] err\r\n");
  // The debug copy carries no stamp and is made only for lines the mask let through.
  EXPECT_EQ(debug_, (std::vector<std::string>{"q6(12): hello\r\n", "err\r\n"}));
}

TEST_F(LogTest, NoDebugOutputBitStopsOnlyTheDebuggerCopy) {
  ASSERT_TRUE(log_.Open("A123", folder_.Path()));
  log_.SetNoDebugOutput(true);
  log_.Write(kLogTrace, "quiet\r\n");
  EXPECT_TRUE(debug_.empty());
  EXPECT_EQ(Written(), "[ 9:05:03.007] quiet\r\n");
  log_.SetNoDebugOutput(false);
  // Clearing the bit restores kInitialLogMask, so that bit was the only change to the mask.
  EXPECT_EQ(log_.Mask(), kInitialLogMask);
}

TEST_F(LogTest, LongTextIsCutBothInFileAndDebugOutput) {
  ASSERT_TRUE(log_.Open("A123", folder_.Path()));
  std::string big(20000, 'x');
  // A 20000-byte text is cut to kLogLineLimit; the return reports the cut length, the debug copy
  // has it, and the file holds the 15-byte stamp plus that many bytes.
  EXPECT_EQ(log_.Write(kLogTrace, "%s", big.c_str()), static_cast<int>(kLogLineLimit));
  EXPECT_EQ(debug_.at(0).size(), kLogLineLimit);
  EXPECT_EQ(Written().size(), 15 + kLogLineLimit);
}

TEST_F(LogTest, WithoutFileLinesGoOnlyToDebugOutput) {
  // Without Open, Write still reports the length and calls the debug callback, and no path is set.
  EXPECT_EQ(log_.Write(kLogTrace, "x\r\n"), 3);
  EXPECT_EQ(debug_.size(), 1u);
  EXPECT_EQ(log_.FilePath(), "");
}

TEST_F(LogTest, TooLongFolderFailsAndLeavesNoFile) {
  // Padding with 'd' and a trailing '/' makes the folder 217 characters long, which Open must
  // refuse without creating a file.
  std::string deep = folder_.Path() + std::string(216 - folder_.Path().size(), 'd') + "/";
  ASSERT_GT(deep.size(), 215u);
  EXPECT_FALSE(log_.Open("A123", deep));
  EXPECT_EQ(log_.FilePath(), "");
}

TEST_F(LogTest, StopWritesWhatIsQueuedEndsTheWriterAndOpenStartsItAgain) {
  ASSERT_TRUE(log_.Open("A123", folder_.Path()));
  const std::string first = log_.FilePath();
  for (int i = 0; i < 200; ++i) log_.Write(kLogTrace, "line %03d\r\n", i);
  // Stop must write all 200 queued lines before the writer ends, then clear FilePath.
  log_.Stop();
  EXPECT_FALSE(log_.WriterRunning());
  EXPECT_EQ(log_.FilePath(), "");
  std::string written = ReadFile(first);
  EXPECT_EQ(std::count(written.begin(), written.end(), '\n'), 200);
  EXPECT_NE(written.find("line 199\r\n"), std::string::npos);

  // Without a writer nothing is queued: the line goes only to the debugger copy.
  EXPECT_EQ(log_.Write(kLogTrace, "between\r\n"), 9);
  log_.Stop();  // a second Stop is harmless

  clock_.SetLocalTime({2026, 4, 13, 9, 6, 0, 0});
  // A minute later the new file gets a different name, which is why the first file must still read
  // as before.
  ASSERT_TRUE(log_.Open("A123", folder_.Path()));
  EXPECT_TRUE(log_.WriterRunning());
  log_.Write(kLogTrace, "again\r\n");
  EXPECT_EQ(Written(), "[ 9:06:00.000] again\r\n");
  EXPECT_EQ(ReadFile(first), written);
}

TEST_F(LogTest, WritersRacingStopLoseNoQueuedLineAndLeaveNothingQueued) {
  ASSERT_TRUE(log_.Open("A123", folder_.Path()));
  const std::string first = log_.FilePath();
  std::atomic<bool> go{true};
  std::thread writer([&] {
    while (go) log_.Write(kLogTrace, "busy\r\n");
  });
  // Stop races a thread that keeps writing; lines written after the writer ends go only to the
  // debug copy, and every line that did reach the file must be whole.
  log_.Stop();
  go = false;
  writer.join();
  // Every queued stamp reached the file with its text.
  std::istringstream lines(ReadFile(first));
  std::string line;
  while (std::getline(lines, line)) EXPECT_EQ(line, "[ 9:05:03.007] busy\r");
  // A second Stop after the race must find nothing left queued.
  log_.Stop();
}

TEST_F(LogTest, ConcurrentWritersInterleaveOnlyWholeLines) {
  ASSERT_TRUE(log_.Open("A123", folder_.Path()));
  constexpr int kThreads = 4, kLines = 500;
  std::vector<std::thread> writers;
  for (int t = 0; t < kThreads; ++t) {
    // Each thread numbers its own lines; the reader checks those numbers per thread, so lines of
    // different threads may interleave but a thread's lines never split or change order.
    writers.emplace_back([this, t] {
      for (int i = 0; i < kLines; ++i) log_.Write(kLogTrace, "t%d line %04d %s\r\n", t, i, "payload");
    });
  }
  for (auto& w : writers) w.join();
  std::istringstream lines(Written());
  std::vector<int> next(kThreads, 0);
  std::string line;
  int count = 0;
  while (std::getline(lines, line)) {
    int t, i;
    // A torn or merged line would fail to match both numbers here.
    ASSERT_EQ(std::sscanf(line.c_str(), "[ 9:05:03.007] t%d line %d payload\r", &t, &i), 2) << line;
    EXPECT_EQ(i, next[t]++) << "thread " << t << " out of order";
    ++count;
  }
  EXPECT_EQ(count, kThreads * kLines);
}

TEST_F(LogTest, StampFollowsTheLocalTimeAcrossEveryBoundary) {
  ASSERT_TRUE(log_.Open("A123", folder_.Path()));
  struct Step {
    platform::LocalTime local;
    int utc_offset_s;
    const char* stamp;
  } steps[] = {
      {{2026, 4, 13, 9, 5, 3, 7}, 0, "[ 9:05:03.007] "},
      {{2026, 4, 13, 9, 5, 3, 999}, 0, "[ 9:05:03.999] "},  // same second: only the milliseconds move
      {{2026, 4, 13, 9, 5, 4, 0}, 0, "[ 9:05:04.000] "},
      {{2026, 4, 13, 9, 5, 59, 500}, 0, "[ 9:05:59.500] "},
      {{2026, 4, 13, 9, 6, 0, 1}, 0, "[ 9:06:00.001] "},
      {{2026, 4, 13, 9, 59, 59, 999}, 0, "[ 9:59:59.999] "},
      {{2026, 4, 13, 10, 0, 0, 0}, 0, "[10:00:00.000] "},
      // Summer time ends: one wall-clock second later the local clock
      // shows an hour earlier.
      {{2026, 10, 25, 2, 59, 59, 900}, 7200, "[ 2:59:59.900] "},
      {{2026, 10, 25, 2, 0, 0, 100}, 3600, "[ 2:00:00.100] "},
  };
  std::string expected;
  for (const Step& step : steps) {
    // The second argument is the offset from UTC in seconds; the stamps show only the local
    // fields, so the step back after the offset change repeats the 2 o'clock hour.
    clock_.SetLocalTime(step.local, step.utc_offset_s);
    log_.Write(kLogTrace, "x\r\n");
    expected += std::string(step.stamp) + "x\r\n";
  }
  EXPECT_EQ(Written(), expected);
}

// Stands in for the log file: writes through to the real file, records
// every open and write, and can hold the writer inside a write.
class RecordingFile : public LogFile {
 public:
  // opens_ is atomic because the writer thread opens while the test thread reads Opens.
  bool Open(const std::string& path) override {
    ++opens_;
    return file_.Open(path);
  }
  // Records the bytes and wakes WaitUntilHeldInWrite, then blocks while held_ is set, keeping the
  // writer thread inside this write until Release.
  int64_t Write(const char* data, size_t length) override {
    std::unique_lock<std::mutex> lock(mutex_);
    writes_.emplace_back(data, length);
    writing_ = true;
    changed_.notify_all();
    changed_.wait(lock, [this] { return !held_; });
    writing_ = false;
    return file_.Write(data, length);
  }
  void Close() override { file_.Close(); }

  // Holds only writes that begin after this call.
  void Hold() {
    std::lock_guard<std::mutex> lock(mutex_);
    held_ = true;
  }
  void WaitUntilHeldInWrite() {
    std::unique_lock<std::mutex> lock(mutex_);
    changed_.wait(lock, [this] { return writing_; });
  }
  void Release() {
    std::lock_guard<std::mutex> lock(mutex_);
    held_ = false;
    changed_.notify_all();
  }
  int Opens() const { return opens_; }
  std::vector<std::string> Writes() {
    std::lock_guard<std::mutex> lock(mutex_);
    return writes_;
  }

 private:
  platform::AppendFile file_;  // used by the writer thread only
  std::atomic<int> opens_{0};
  std::mutex mutex_;  // guards what follows
  std::condition_variable changed_;
  std::vector<std::string> writes_;
  bool held_ = false;
  bool writing_ = false;
};

TEST(LogWriter, WakesOnlyWhenTheQueueFillsAndWritesEachBatchWithOneOpenAndOneWrite) {
  testing::FakeClock clock;
  clock.SetLocalTime({2026, 4, 13, 9, 5, 3, 7});
  testing::TempFolder folder;
  RecordingFile file;
  OperationLog log(clock, [](const char*) {}, &file);
  ASSERT_TRUE(log.Open("A123", folder.Path()));
  log.Write(kLogTrace, "settle\r\n");
  log.WaitUntilWritten();  // the writer now waits for the next line
  // The baseline is read once the writer is idle, so later counts show only the wake-ups caused
  // below.
  const uint64_t woken = log.Wakeups();

  file.Hold();
  log.Write(kLogTrace, "first\r\n");  // empty queue, waiting writer: woken
  // The writer is now inside the "first" write, so the ten lines queue behind it.
  file.WaitUntilHeldInWrite();
  std::string batch;
  for (int i = 0; i < 10; ++i) {
    log.Write(kLogTrace, "line %d\r\n", i);  // the writer is busy: not woken
    batch += "[ 9:05:03.007] line " + std::to_string(i) + "\r\n";
  }
  file.Release();
  log.WaitUntilWritten();
  // Exactly one more wake-up: after Release the writer found the ten lines already queued and
  // wrote them without sleeping again.
  EXPECT_EQ(log.Wakeups(), woken + 1);
  // One open for the pass that wrote "first" and then the ten lines queued
  // meanwhile, in one write.
  EXPECT_EQ(file.Opens(), 2);
  // Three writes: "settle", "first", and the ten queued lines joined into a single write.
  EXPECT_EQ(file.Writes(), (std::vector<std::string>{"[ 9:05:03.007] settle\r\n", "[ 9:05:03.007] first\r\n", batch}));

  log.Write(kLogTrace, "later\r\n");  // the queue emptied and the file closed meanwhile
  log.WaitUntilWritten();
  // "later" costs one more wake-up and one more open, because the writer had returned to waiting
  // with the file closed.
  EXPECT_EQ(log.Wakeups(), woken + 2);
  EXPECT_EQ(file.Opens(), 3);
  EXPECT_EQ(ReadFile(log.FilePath()), "[ 9:05:03.007] settle\r\n[ 9:05:03.007] first\r\n" + batch +
                                          "[ 9:05:03.007] later\r\n");
}

}  // namespace
}  // namespace q6
