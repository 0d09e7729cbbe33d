/*
 * Windows forms of the file helpers: a folder create that accepts an existing folder, and an
 * append-only file whose raw handle AppendFile keeps for Open, Write and Close; Write gives -1
 * until Open succeeds.
 */
#include <windows.h>

#include "platform/files.h"

namespace q6::platform {

bool CreateFolder(const std::string& path) {
  if (CreateDirectoryA(path.c_str(), nullptr)) return true;
  // An existing path counts as success only when it is a folder; a file of that name gives false.
  if (GetLastError() != ERROR_ALREADY_EXISTS) return false;
  DWORD attributes = GetFileAttributesA(path.c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

bool AppendFile::Open(const std::string& path) {
  Close();
  // FILE_APPEND_DATA alone sends every write to the end, OPEN_ALWAYS creates a missing file, and
  // other processes may read and write it meanwhile.
  HANDLE file = CreateFileA(path.c_str(), FILE_APPEND_DATA, FILE_SHARE_READ | FILE_SHARE_WRITE,
                            nullptr, OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return false;
  handle_ = reinterpret_cast<intptr_t>(file);
  return true;
}

void AppendFile::Close() {
  if (handle_ == kClosed) return;
  CloseHandle(reinterpret_cast<HANDLE>(handle_));
  handle_ = kClosed;
}

int64_t AppendFile::Write(const void* data, size_t length) {
  if (handle_ == kClosed) return -1;
  DWORD written = 0;
  // One call writes at most MAXDWORD bytes; the caller sees the shorter count and writes the rest.
  DWORD ask = length > MAXDWORD ? MAXDWORD : static_cast<DWORD>(length);
  if (!WriteFile(reinterpret_cast<HANDLE>(handle_), data, ask, &written, nullptr)) return -1;
  return written;
}

}  // namespace q6::platform
