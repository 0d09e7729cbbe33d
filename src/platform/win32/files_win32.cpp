#include <windows.h>

#include "platform/files.h"

namespace q6::platform {

bool CreateFolder(const std::string& path) {
  if (CreateDirectoryA(path.c_str(), nullptr)) return true;
  if (GetLastError() != ERROR_ALREADY_EXISTS) return false;
  DWORD attributes = GetFileAttributesA(path.c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

namespace {

class WindowsAppendFile final : public AppendFile {
 public:
  explicit WindowsAppendFile(HANDLE file) : file_(file) {}
  ~WindowsAppendFile() override { CloseHandle(file_); }
  int64_t Write(const void* data, size_t length) override {
    DWORD written = 0;
    DWORD ask = length > MAXDWORD ? MAXDWORD : static_cast<DWORD>(length);
    if (!WriteFile(file_, data, ask, &written, nullptr)) return -1;
    return written;
  }

 private:
  HANDLE file_;
};

}  // namespace

std::unique_ptr<AppendFile> AppendFile::Open(const std::string& path) {
  HANDLE file = CreateFileA(path.c_str(), FILE_APPEND_DATA, FILE_SHARE_READ | FILE_SHARE_WRITE,
                            nullptr, OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return nullptr;
  return std::make_unique<WindowsAppendFile>(file);
}

}  // namespace q6::platform
