// Folders and files.
#pragma once

#include <cstdint>
#include <memory>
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

// A file opened for appending, created when missing ("open always"), shared
// for reading while it is open.
class AppendFile {
 public:
  static std::unique_ptr<AppendFile> Open(const std::string& path);
  virtual ~AppendFile() = default;
  // Bytes written, or -1 on failure; may write fewer than asked.
  virtual int64_t Write(const void* data, size_t length) = 0;
};

}  // namespace q6::platform
