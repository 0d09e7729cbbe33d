#include "log/log.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "log/log_file_name.h"
#include "platform/debug_output.h"
#include "platform/files.h"

namespace q6 {
namespace {

constexpr size_t kBlockUnit = 128;
constexpr size_t kMaxPath = 260;

size_t RoundUp(size_t n) { return (n + kBlockUnit - 1) / kBlockUnit * kBlockUnit; }

}  // namespace

// The byte count is followed by the text; the allocation is a multiple of
// 128 bytes, and a block's capacity is read back from its count (rounded up),
// as pooled blocks remember only that.
struct OperationLog::Block {
  uint16_t count;
  char bytes[1];
  size_t Capacity() const { return RoundUp(size_t{count} + 2); }
};

OperationLog::OperationLog(platform::Clock& clock, DebugSink debug_sink)
    : clock_(clock), debug_sink_(std::move(debug_sink)) {
  if (!debug_sink_ && platform::DebugOutputWanted()) {
    debug_sink_ = [](const char* text) { platform::DebugOutput(text); };
  }
}

OperationLog::~OperationLog() {
  Stop();
  queue_.for_each([](Block* b) { std::free(b); });
  for (Block* b : free_pool_) std::free(b);
}

int OperationLog::Write(uint32_t level, const char* format, ...) {
  va_list args;
  va_start(args, format);
  int n = WriteV(level, format, args);
  va_end(args);
  return n;
}

OperationLog::Block* OperationLog::TakeBlockLocked(size_t n) {
  const size_t need = RoundUp(n + 2);
  while (!free_pool_.empty()) {
    Block* b = free_pool_.back();
    free_pool_.pop_back();
    if (b->Capacity() >= need) return b;
    std::free(b);  // too small for today's lines: give it back to the heap
  }
  size_t size = std::max(need, static_cast<size_t>(largest_block_));
  largest_block_ = static_cast<int16_t>(size);
  Block* b = static_cast<Block*>(std::malloc(size));
  if (b == nullptr) std::abort();
  // The count stays "size - 2" until filled, so that the capacity rule reads
  // the whole allocation back.
  b->count = static_cast<uint16_t>(size - 2);
  return b;
}

int OperationLog::WriteV(uint32_t level, const char* format, va_list args) {
  const uint32_t mask = mask_.load(std::memory_order_relaxed);
  if ((level & mask) == 0) return 0;

  char text[kLogLineLimit + 1];
  int formatted = format ? std::vsnprintf(text, sizeof text, format, args) : -1;
  size_t length = formatted < 0 ? 0 : std::min(static_cast<size_t>(formatted), kLogLineLimit);
  text[length] = '\0';

  if (debug_sink_ && (mask & kLogNoDebugOutput) == 0) debug_sink_(text);

  Block* stamp_block;
  Block* text_block;
  {
    platform::MutexLock lock(mutex_);
    if (path_.empty() || stop_) return static_cast<int>(length);
    stamp_block = TakeBlockLocked(32);
    text_block = TakeBlockLocked(length);
  }
  platform::LocalTime t = clock_.Now();
  int stamp_length = std::snprintf(stamp_block->bytes, 32 - 2, "[%2d:%02d:%02d.%03d] ", t.hour,
                                   t.minute, t.second, t.millisecond);
  stamp_block->count = static_cast<uint16_t>(std::clamp(stamp_length, 0, 32 - 3));
  text_block->count = static_cast<uint16_t>(length);
  std::memcpy(text_block->bytes, text, length);
  {
    // Both blocks go in under one hold of the lock, so that a time stamp and
    // its text stay adjacent. Once Stop has begun nothing more is queued, so
    // that the writer's last pass ends however busy the callers are; the
    // blocks then go back to the pool.
    platform::MutexLock lock(mutex_);
    if (path_.empty() || stop_) {
      free_pool_.push_back(stamp_block);
      free_pool_.push_back(text_block);
      return static_cast<int>(length);
    }
    queue_.push_back(stamp_block);
    queue_.push_back(text_block);
  }
  wake_.Set();
  return static_cast<int>(length);
}

bool OperationLog::Open(const std::string& user_id, const std::string& folder) {
  platform::LocalTime t = clock_.Now();
  std::string logs = folder + platform::kPathSeparator + "logs";
  platform::CreateFolder(logs);  // an existing folder is fine; other failures show below
  if (logs.size() + 40 > kMaxPath) {
    platform::MutexLock lock(mutex_);
    path_.clear();
    return false;
  }
  char name[kMaxPath];
  std::snprintf(name, sizeof name, "%c%s-%04d%02d%02d-[%02d-%02d-%02d].txt",
                platform::kPathSeparator, LogFileUserPart(user_id).c_str(), t.year, t.month, t.day,
                t.hour, t.minute, t.second);
  std::string path = logs + name;
  if (path.size() >= kMaxPath || !platform::AppendFile::Open(path)) {
    platform::MutexLock lock(mutex_);
    path_.clear();
    return false;
  }
  platform::MutexLock lifecycle(lifecycle_mutex_);
  platform::MutexLock lock(mutex_);
  path_ = path;
  // One writer serves the queue for every file opened until Stop.
  if (!writer_running_) {
    writer_running_ = true;
    writer_ = platform::Thread("q6-log", [this] { WriterLoop(); });
  }
  return true;
}

void OperationLog::Stop() {
  platform::MutexLock lifecycle(lifecycle_mutex_);
  {
    platform::MutexLock lock(mutex_);
    if (!writer_running_) {
      path_.clear();
      return;
    }
    stop_ = true;
  }
  wake_.Set();
  writer_.Join();  // the writer empties the queue and clears the path first
  platform::MutexLock lock(mutex_);
  stop_ = false;
  writer_running_ = false;
}

bool OperationLog::WriterRunning() const {
  platform::MutexLock lock(mutex_);
  return writer_running_;
}

void OperationLog::WriterLoop() {
  platform::UniqueLock lock(mutex_);
  for (;;) {
    if (!queue_.empty()) {
      WriteQueuedLocked(lock);
      idle_.notify_all();
      continue;
    }
    if (stop_) {
      // Nothing is queued once stop_ is set (WriteV checks it), so the queue
      // found empty here stays empty.
      path_.clear();
      idle_.notify_all();
      return;
    }
    lock.unlock();
    wake_.Wait(-1);
    lock.lock();
  }
}

void OperationLog::WriteQueuedLocked(platform::UniqueLock& lock) {
  // The file stays open only while queued text is being written, so other
  // programs can read it in between.
  std::unique_ptr<platform::AppendFile> file;
  std::string file_path;
  while (!queue_.empty()) {
    Block* block = queue_.pop_front();
    writing_ = true;
    std::string path = path_;
    lock.unlock();

    if (block->count > 0) {
      if (!file || path != file_path) {
        file = platform::AppendFile::Open(path);
        file_path = path;
      }
      size_t done = 0;
      while (file && done < block->count) {
        int64_t n = file->Write(block->bytes + done, block->count - done);
        if (n <= 0) break;  // a failed write drops the rest of this block
        done += static_cast<size_t>(n);
      }
    }

    lock.lock();
    free_pool_.push_back(block);
  }
  lock.unlock();
  file.reset();
  lock.lock();
  writing_ = false;
}

void OperationLog::SetNoDebugOutput(bool on) {
  platform::MutexLock lock(mutex_);
  const uint32_t mask = mask_.load();
  mask_ = on ? (mask | kLogNoDebugOutput) : (mask & ~kLogNoDebugOutput);
}

void OperationLog::SetLevelBits(uint32_t levels) {
  platform::MutexLock lock(mutex_);
  mask_ = (mask_.load() & kLogNoDebugOutput) | (levels & ~kLogNoDebugOutput);
}

bool OperationLog::Enabled(uint32_t level) const { return (level & mask_.load()) != 0; }

uint32_t OperationLog::Mask() const { return mask_.load(); }

std::string OperationLog::FilePath() const {
  platform::MutexLock lock(mutex_);
  return path_;
}

void OperationLog::WaitUntilWritten() {
  platform::UniqueLock lock(mutex_);
  if (!writer_running_) return;
  idle_.wait(lock, [this] { return queue_.empty() && !writing_; });
}

}  // namespace q6
