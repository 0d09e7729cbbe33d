// Folders and files.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

namespace q6::platform {

// The folder separator of this platform ('\\' on Windows, '/' elsewhere).
inline constexpr char kPathSeparator =
#ifdef _WIN32
    '\\';
#else
    '/';
#endif

// Creates a folder; an existing folder counts as success.
bool CreateFolder(const std::string& path);
// The whole content of a file, or nothing when it cannot be opened.
std::optional<std::string> ReadWholeFile(const std::string& path);

// A file opened for appending, created when missing ("open always"),
// shared for reading while it is open. Owns its handle: closed by Close, by
// opening another file and when destroyed. Opening allocates nothing, so a
// writer that opens and closes its file for every batch stays off the heap.
class AppendFile {
 public:
  AppendFile() = default;
  ~AppendFile() { Close(); }
  AppendFile(const AppendFile&) = delete;
  AppendFile& operator=(const AppendFile&) = delete;

  bool Open(const std::string& path);
  void Close();
  // Bytes written, or -1 on failure (or when no file is open); may write
  // fewer than asked.
  int64_t Write(const void* data, size_t length);

 private:
  static constexpr intptr_t kClosed = -1;  // a file descriptor, or a HANDLE on Windows
  intptr_t handle_ = kClosed;
};

}  // namespace q6::platform
