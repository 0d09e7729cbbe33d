#include "log/log.h"

#include <algorithm>
#include <chrono>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "log/log_file_name.h"
#include "platform/debug_output.h"
#include "platform/files.h"

namespace q6 {
namespace {

constexpr size_t kBlockUnit = 128;
constexpr size_t kMaxPath = 260;
// "[hh:mm:ss.mmm] ": the hour padded with a blank. The part up to the dot
// is the same for a whole second.
constexpr size_t kStampLength = 15;
constexpr size_t kStampPrefixLength = 10;
// Once woken by a line, the writer waits this long for the lines that
// follow it (the rest of an order's lines, the receive thread's) before it
// writes: an order then wakes it once, not once per line. Lines reach the
// file this much later; callers never wait for it.
constexpr std::chrono::milliseconds kGather{2};
// A batch is at most this many bytes (or one block, when a block is
// larger): the writer's buffer keeps this size once grown.
constexpr size_t kBatchBytes = 64 * 1024;

size_t RoundUp(size_t n) { return (n + kBlockUnit - 1) / kBlockUnit * kBlockUnit; }

class PlatformLogFile final : public LogFile {
 public:
  bool Open(const std::string& path) override { return file_.Open(path); }
  int64_t Write(const char* data, size_t length) override { return file_.Write(data, length); }
  void Close() override { file_.Close(); }

 private:
  platform::AppendFile file_;
};

}  // namespace

// The byte count and the block's size are followed by the time stamp and
// the text. The size is kept rather than read back from the count: a large
// block that carried a short line stays large for the next long one, so
// that pooled blocks serve every line and are not freed and allocated anew.
struct OperationLog::Block {
  uint16_t count;  // bytes of stamp and text
  uint16_t size;   // of the whole allocation, a multiple of 128
  char bytes[1];
  // Room for the text behind the stamp, its terminating NUL included.
  size_t TextRoom() const { return size - offsetof(Block, bytes) - kStampLength; }
  char* Text() { return bytes + kStampLength; }
};

OperationLog::OperationLog(platform::Clock& clock, DebugSink debug_sink, LogFile* file)
    : clock_(clock),
      debug_sink_(std::move(debug_sink)),
      own_file_(file ? nullptr : std::make_unique<PlatformLogFile>()),
      file_(file ? *file : *own_file_) {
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
  const size_t need = RoundUp(n + offsetof(Block, bytes));
  while (!free_pool_.empty()) {
    Block* b = free_pool_.back();
    free_pool_.pop_back();
    if (b->size >= need) return b;
    std::free(b);  // too small for today's lines: give it back to the heap
  }
  size_t size = std::max(need, static_cast<size_t>(largest_block_));
  largest_block_ = static_cast<int16_t>(size);
  Block* b = static_cast<Block*>(std::malloc(size));
  if (b == nullptr) std::abort();
  b->count = 0;
  b->size = static_cast<uint16_t>(size);
  return b;
}

void OperationLog::StampLocked(const platform::WallTime& now, char* out) {
  if (now.second != stamp_second_) {
    const platform::LocalTime t = clock_.LocalTimeAt(now.second);
    char text[32];
    std::snprintf(text, sizeof text, "[%2d:%02d:%02d.", std::clamp(t.hour, 0, 99), std::clamp(t.minute, 0, 99),
                  std::clamp(t.second, 0, 99));
    std::memcpy(stamp_prefix_, text, kStampPrefixLength);
    stamp_second_ = now.second;
  }
  std::memcpy(out, stamp_prefix_, kStampPrefixLength);
}

int OperationLog::WriteV(uint32_t level, const char* format, va_list args) {
  const uint32_t mask = mask_.load(std::memory_order_relaxed);
  if ((level & mask) == 0) return 0;

  const platform::WallTime now = clock_.WallNow();
  Block* block;
  {
    platform::MutexLock lock(mutex_);
    block = TakeBlockLocked(0);  // whichever block the pool offers; most lines fit
    StampLocked(now, block->bytes);
  }
  const int ms = std::clamp(now.millisecond, 0, 999);
  block->bytes[10] = static_cast<char>('0' + ms / 100);
  block->bytes[11] = static_cast<char>('0' + ms / 10 % 10);
  block->bytes[12] = static_cast<char>('0' + ms % 10);
  block->bytes[13] = ']';
  block->bytes[14] = ' ';

  // The text goes behind the stamp. A text that does not fit is formatted
  // again into a block of its size (the pool's smaller block goes back to
  // the heap, as the pool rule does with blocks too small for today's lines).
  va_list again;
  va_copy(again, args);
  size_t room = std::min(block->TextRoom(), kLogLineLimit + 1);
  int formatted = format ? std::vsnprintf(block->Text(), room, format, args) : -1;
  size_t length = formatted < 0 ? 0 : std::min(static_cast<size_t>(formatted), kLogLineLimit);
  if (length >= room) {
    Block* larger;
    {
      platform::MutexLock lock(mutex_);
      larger = TakeBlockLocked(kStampLength + length + 1);
    }
    std::memcpy(larger->bytes, block->bytes, kStampLength);
    std::free(block);
    block = larger;
    room = std::min(block->TextRoom(), kLogLineLimit + 1);
    std::vsnprintf(block->Text(), room, format, again);
  }
  va_end(again);
  block->Text()[length] = '\0';
  block->count = static_cast<uint16_t>(kStampLength + length);

  if (debug_sink_ && (mask & kLogNoDebugOutput) == 0) debug_sink_(block->Text());

  bool wake;
  {
    // Once Stop has begun nothing more is queued, so that the writer's
    // last pass ends however busy the callers are; the block then goes back
    // to the pool.
    platform::MutexLock lock(mutex_);
    if (path_.empty() || stop_) {
      free_pool_.push_back(block);
      return static_cast<int>(length);
    }
    // A writer that is awake finds this line before it sleeps again.
    wake = queue_.empty() && writer_waiting_;
    queue_.push_back(block);
    if (wake) ++wakeups_;
  }
  if (wake) wake_.notify_one();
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
  platform::AppendFile created;
  if (path.size() >= kMaxPath || !created.Open(path)) {
    platform::MutexLock lock(mutex_);
    path_.clear();
    return false;
  }
  created.Close();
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
  wake_.notify_one();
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
  batch_bytes_.reserve(kBatchBytes);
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
    writer_waiting_ = true;
    wake_.wait(lock);
    writer_waiting_ = false;
    if (!stop_) wake_.wait_for(lock, kGather, [this] { return stop_; });  // Stop cuts it short
  }
}

void OperationLog::WriteQueuedLocked(platform::UniqueLock& lock) {
  // The file stays open only while queued text is being written, so other
  // programs can read it in between.
  writing_ = true;
  bool open = false;
  while (!queue_.empty()) {
    // Gather whatever is queued, up to a buffer's worth.
    size_t bytes = 0;
    while (!queue_.empty() && (batch_.empty() || bytes + queue_.front()->count <= kBatchBytes)) {
      batch_.push_back(queue_.pop_front());
      bytes += batch_.back()->count;
    }
    const bool reopen = !open || open_path_ != path_;  // Open may have started a newer file
    if (reopen) open_path_ = path_;
    lock.unlock();

    if (reopen) {
      if (open) file_.Close();
      open = file_.Open(open_path_);  // a file that cannot be opened drops this batch
    }
    if (open) WriteBatch();

    lock.lock();
    for (Block* b : batch_) free_pool_.push_back(b);
    batch_.clear();
  }
  if (open) {
    lock.unlock();
    file_.Close();
    lock.lock();
  }
  writing_ = false;
}

void OperationLog::WriteBatch() {
  batch_bytes_.clear();
  for (const Block* b : batch_) batch_bytes_.insert(batch_bytes_.end(), b->bytes, b->bytes + b->count);
  const size_t total = batch_bytes_.size();
  size_t done = 0;
  while (done < total) {
    const int64_t n = file_.Write(batch_bytes_.data() + done, total - done);
    if (n > 0) {
      done += static_cast<size_t>(n);
      continue;
    }
    // A failed write drops the rest of the line it stopped in; the lines
    // after it are tried.
    size_t end = 0;
    for (const Block* b : batch_) {
      end += b->count;
      if (end > done) break;
    }
    done = end;
  }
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

bool OperationLog::DebugCopyWanted() const {
  return debug_sink_ && (mask_.load(std::memory_order_relaxed) & kLogNoDebugOutput) == 0;
}

void OperationLog::DebugCopy(const char* text) const {
  if (DebugCopyWanted()) debug_sink_(text);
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

uint64_t OperationLog::Wakeups() const {
  platform::MutexLock lock(mutex_);
  return wakeups_;
}

}  // namespace q6
