/*
 * Creates folders and appends to files with POSIX calls, keeping the descriptor in AppendFile's
 * handle_.
 */
#include <errno.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/files.h"

namespace q6::platform {

bool CreateFolder(const std::string& path) {
  if (::mkdir(path.c_str(), 0777) == 0) return true;
  struct stat st;
  // An EEXIST failure counts as success only when the existing path is a folder and not a file.
  return errno == EEXIST && ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool AppendFile::Open(const std::string& path) {
  Close();
  // O_APPEND puts every write at the current end of file; O_CLOEXEC keeps the descriptor out of
  // programs started by exec.
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
  if (fd < 0) return false;
  handle_ = fd;
  return true;
}

void AppendFile::Close() {
  if (handle_ == kClosed) return;
  ::close(static_cast<int>(handle_));
  handle_ = kClosed;
}

int64_t AppendFile::Write(const void* data, size_t length) {
  if (handle_ == kClosed) return -1;
  ssize_t n;
  do {
    n = ::write(static_cast<int>(handle_), data, length);
  } while (n < 0 && errno == EINTR);
  return n;
}

}  // namespace q6::platform
