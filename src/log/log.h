// The operation log. Every subsystem writes trace and error lines through
// LogWrite. A line is filtered by the level mask and formatted on the
// caller's thread, straight into a pooled block behind its time stamp,
// copied to the debugger output when there is one, and queued; one writer
// thread appends queued text to the log file, so callers never wait for the
// disk. In steady state a line costs no heap allocation: blocks come from
// the free pool and both queues reuse their slots.
//
// The writer is woken only when the queue goes from empty to not empty (and
// the writer is waiting). Once awake it lets the lines that follow gather
// for 2 ms (the rest of an order's lines), then copies every queued block
// into one buffer, writes it with one call, and goes on while more has been
// queued, closing the file only when the queue is empty. The file is opened
// once per such pass, however many lines it carries.
//
// Time stamps: the local time is worked out once per wall-clock second
// (Clock::LocalTimeAt); each line adds its own milliseconds.
//
// Debugger copy: the process's log copies lines to the platform's debugger
// output only when the platform says someone listens (on Linux, when the
// environment variable Q6_DEBUG_OUTPUT is 1: syslog costs the caller about
// ten microseconds a line). Mask bit 0x800 turns the copy off in any case.
//
// Threading: Write may be called from any thread. Open, Stop and
// SetNoDebugOutput are called by start-up, log_out and unloading, one at a
// time (they are serialised, but are not meant to race). The writer thread
// starts with the first Open and ends with Stop, which writes what is queued
// first; a later Open starts it again.
#pragma once

#include <cstdarg>
#include <cstdint>
#include <atomic>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "log/block_queue.h"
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

// Where the writer thread puts the log: the platform's append file, or a
// test's stand-in. Used by the writer thread only.
class LogFile {
 public:
  virtual ~LogFile() = default;
  virtual bool Open(const std::string& path) = 0;
  // Bytes written, or -1 on failure; may write fewer than asked.
  virtual int64_t Write(const char* data, size_t length) = 0;
  virtual void Close() = 0;
};

class OperationLog {
 public:
  using DebugSink = std::function<void(const char* text)>;

  // debug_sink receives each taken line without its time stamp; without
  // one, the platform's debugger output does when it is wanted
  // (platform::DebugOutputWanted), else lines have no debugger copy.
  // file, when given, outlives the log and stands in for the platform's
  // file in the writer (Open still creates the real file).
  explicit OperationLog(platform::Clock& clock, DebugSink debug_sink = nullptr, LogFile* file = nullptr);
  ~OperationLog();  // Stop, then frees the blocks
  OperationLog(const OperationLog&) = delete;
  OperationLog& operator=(const OperationLog&) = delete;

  // LogWrite: 0 when the line was not taken, else the formatted length.
  int Write(uint32_t level, const char* format, ...) __attribute__((format(printf, 3, 4)));
  int WriteV(uint32_t level, const char* format, va_list args);

  // OpenLog: creates <folder>logs and the file
  // <user>-YYYYMMDD-[hh-mm-ss].txt in it and starts the writer. Bytes of the
  // user id that are unsafe in a file name become '_' (LogFileUserPart), so
  // the file stays inside logs. Returns false (and leaves the log without a
  // file) when the folder path is too long or the file cannot be created.
  bool Open(const std::string& user_id, const std::string& folder);

  // Writes everything queued before the call, ends the writer thread and
  // joins it; lines written from the start of the call on go only to the
  // debugger copy until the next Open, which starts a new writer (so Stop
  // ends however busy the callers are). For log_out and unloading: no thread of the log
  // runs once this returns. Harmless when no writer runs.
  void Stop();
  bool WriterRunning() const;

  // Sets or clears mask bit 0x800 (no debugger output), under the log lock.
  void SetNoDebugOutput(bool on);
  // Replaces the level bits (0x001..0x400) of the mask, under the log lock,
  // keeping bit 0x800; tests turn the raw-data dumps (0x020) on with it.
  void SetLevelBits(uint32_t levels);
  bool Enabled(uint32_t level) const;
  // The debugger copy of text that is no log line (the inflater's trace):
  // wanted only when the log makes debugger copies at all (see above).
  bool DebugCopyWanted() const;
  void DebugCopy(const char* text) const;
  uint32_t Mask() const;
  std::string FilePath() const;

  // Tests: returns once everything queued so far has reached the file.
  void WaitUntilWritten();
  // How often a caller has woken the writer so far.
  uint64_t Wakeups() const;

 private:
  struct Block;  // byte count and size, then the time stamp and the text

  Block* TakeBlockLocked(size_t n);  // from the free pool or the heap
  void StampLocked(const platform::WallTime& now, char* out);
  void WriterLoop();
  void WriteQueuedLocked(platform::UniqueLock& lock);
  void WriteBatch();

  platform::Clock& clock_;
  DebugSink debug_sink_;  // null: no debugger copy
  std::unique_ptr<LogFile> own_file_;  // the platform's file, unless a test gave one
  LogFile& file_;                      // used by the writer thread only

  platform::Mutex lifecycle_mutex_;  // serialises Open's start of the writer and Stop

  mutable platform::Mutex mutex_;  // the log lock: guards everything below
  // Changed only under the lock; read without it on every line.
  std::atomic<uint32_t> mask_{kInitialLogMask};
  std::string path_;              // empty: no log file
  PointerRing<Block> queue_;      // written by the writer in order
  std::vector<Block*> free_pool_;  // taken and refilled at the back
  int16_t largest_block_ = 128;
  bool writing_ = false;          // the writer holds blocks taken off queue_
  bool writer_waiting_ = false;   // the writer sleeps on wake_ until a line or Stop comes
  bool stop_ = false;             // Stop asks the writer to end once the queue is empty
  bool writer_running_ = false;   // writer_ was started and not yet joined
  uint64_t wakeups_ = 0;          // times a caller notified wake_
  int64_t stamp_second_ = INT64_MIN;  // the wall-clock second stamp_prefix_ shows
  char stamp_prefix_[16] = {};        // "[hh:mm:ss." of that second
  platform::CondVar wake_;        // the writer waits here for a line or Stop
  platform::CondVar idle_;        // signalled when the writer empties the queue or ends

  // The writer thread's own: blocks of the batch being written, the batch's
  // bytes and the path of the file it has open (all keep their capacity).
  std::vector<Block*> batch_;
  std::vector<char> batch_bytes_;
  std::string open_path_;

  platform::Thread writer_;  // runs WriterLoop; started by Open, joined by Stop (both under lifecycle_mutex_)
};

}  // namespace q6
