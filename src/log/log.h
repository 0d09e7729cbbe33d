// The operation log. Every subsystem writes trace and error lines through
// LogWrite. A line is filtered by the level mask and formatted on the
// caller's thread, copied to the debugger output, and queued; one writer
// thread appends queued text to the log file, so callers never wait for the
// disk.
//
// Threading: Write may be called from any thread. Open and SetNoDebugOutput
// are called by start-up on one thread at a time.
#pragma once

#include <cstdarg>
#include <cstdint>
#include <deque>
#include <functional>
#include <string>

#include "platform/clock.h"
#include "platform/sync.h"
#include "platform/thread.h"

namespace q6 {

// Log levels: a line is taken when (level & mask) != 0.
inline constexpr uint32_t kLogSettings = 0x001;     // start-up settings and progress
inline constexpr uint32_t kLogCalls = 0x004;        // order and query entry lines
inline constexpr uint32_t kLogRecall = 0x008;       // report recall entry
inline constexpr uint32_t kLogConnection = 0x010;   // connection and reconnection events
inline constexpr uint32_t kLogTimerEnd = 0x012;     // end of the reconnect timer
inline constexpr uint32_t kLogRaw = 0x020;          // raw bytes and reports (off by default)
inline constexpr uint32_t kLogTrace = 0x040;        // general trace
inline constexpr uint32_t kLogError = 0x7FF;        // every level bit: always taken
inline constexpr uint32_t kLogNoDebugOutput = 0x800;  // mask bit: no debugger copy
inline constexpr uint32_t kInitialLogMask = 0x7DF;  // every level except raw data

inline constexpr size_t kLogLineLimit = 10239;  // longer formatted texts are cut

class OperationLog {
 public:
  using DebugSink = std::function<void(const char* text)>;

  // debug_sink receives each taken line without its time stamp (defaults to
  // the platform's debugger output).
  explicit OperationLog(platform::Clock& clock, DebugSink debug_sink = nullptr);
  ~OperationLog();  // writes what is queued, then ends the writer
  OperationLog(const OperationLog&) = delete;
  OperationLog& operator=(const OperationLog&) = delete;

  // LogWrite: 0 when the line was not taken, else the formatted length.
  int Write(uint32_t level, const char* format, ...) __attribute__((format(printf, 3, 4)));
  int WriteV(uint32_t level, const char* format, va_list args);

  // OpenLog: creates <folder>logs and the file
  // <user>-YYYYMMDD-[hh-mm-ss].txt in it and starts the writer. Returns false
  // (and leaves the log without a file) when the folder path is too long or
  // the file cannot be created.
  bool Open(const std::string& user_id, const std::string& folder);

  // Sets or clears mask bit 0x800 (no debugger output), under the log lock.
  void SetNoDebugOutput(bool on);
  // Replaces the level bits (0x001..0x400) of the mask, under the log lock,
  // keeping bit 0x800; tests turn the raw-data dumps (0x020) on with it.
  void SetLevelBits(uint32_t levels);
  bool Enabled(uint32_t level) const;
  uint32_t Mask() const;
  std::string FilePath() const;

  // Tests: returns once everything queued so far has reached the file.
  void WaitUntilWritten();

 private:
  struct Block;  // a 16-bit byte count followed by the bytes

  Block* TakeBlock(size_t n);  // from the free pool or the heap
  void WriterLoop();

  platform::Clock& clock_;
  DebugSink debug_sink_;

  mutable platform::Mutex mutex_;  // the log lock: guards everything below
  uint32_t mask_ = kInitialLogMask;
  std::string path_;            // empty: no log file
  std::deque<Block*> queue_;    // written by the writer in order
  std::deque<Block*> free_pool_;  // taken and refilled at the back
  int16_t largest_block_ = 128;
  bool writing_ = false;        // the writer holds blocks taken off queue_
  bool stop_ = false;
  platform::CondVar idle_;      // signalled when the writer empties the queue

  platform::Event wake_{platform::Event::Reset::kAuto};  // set after each queuing
  platform::Thread writer_;     // runs WriterLoop once a file was opened
};

}  // namespace q6
