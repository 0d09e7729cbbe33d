/*
 * Windows forms of the module helpers. Finds this module's own handle and path from an address
 * inside it, loads libraries and looks up their symbols, and reads the fixed version numbers from
 * a file's version resource.
 */
#include <windows.h>

#include <vector>

#include "platform/module.h"

namespace q6::platform {
namespace {

int kAnchor;  // an address inside this module

HMODULE OwnModule() {
  HMODULE module = nullptr;
  // FROM_ADDRESS finds the module that contains kAnchor, and UNCHANGED_REFCOUNT takes no
  // reference, so the handle needs no freeing.
  GetModuleHandleExA(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS |
                         GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                     reinterpret_cast<LPCSTR>(&kAnchor), &module);
  return module;
}

}  // namespace

uintptr_t OwnModuleHandle() { return reinterpret_cast<uintptr_t>(OwnModule()); }

std::string OwnModulePath() {
  char path[260] = {};
  // At most 259 characters are read; a longer path comes back cut, and a failure gives an empty
  // string.
  DWORD n = GetModuleFileNameA(OwnModule(), path, 259);
  return n == 0 ? std::string() : std::string(path, n);
}

void* LoadLibraryFile(const std::string& path) { return LoadLibraryA(path.c_str()); }

void* FindSymbol(void* library, const char* name) {
  return library ? reinterpret_cast<void*>(GetProcAddress(static_cast<HMODULE>(library), name))
                 : nullptr;
}

void FreeLibraryFile(void* library) {
  if (library) FreeLibrary(static_cast<HMODULE>(library));
}

bool ReadFileVersion(const char* file_name, uint16_t version[4]) {
  DWORD ignored = 0;
  DWORD size = GetFileVersionInfoSizeA(file_name, &ignored);
  if (size == 0) return false;
  std::vector<char> buffer(size + 100);
  VS_FIXEDFILEINFO* fixed = nullptr;
  UINT fixed_size = 0;
  if (!GetFileVersionInfoA(file_name, 0, static_cast<DWORD>(buffer.size()), buffer.data()) ||
      !VerQueryValueA(buffer.data(), "\\", reinterpret_cast<void**>(&fixed), &fixed_size) ||
      fixed == nullptr || fixed_size < sizeof *fixed) {
    return false;
  }
  // For example, dwFileVersionMS 0x00020005 and dwFileVersionLS 0x00010003 give 2.5.1.3.
  version[0] = HIWORD(fixed->dwFileVersionMS);
  version[1] = LOWORD(fixed->dwFileVersionMS);
  version[2] = HIWORD(fixed->dwFileVersionLS);
  version[3] = LOWORD(fixed->dwFileVersionLS);
  return true;
}

std::string SharedLibraryFileName(const std::string& name) { return name + ".dll"; }
void RunAtExit(void (*)()) {}

}  // namespace q6::platform
