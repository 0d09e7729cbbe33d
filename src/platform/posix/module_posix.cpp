#include <dlfcn.h>

#include "platform/module.h"

namespace q6::platform {
namespace {
int kAnchor;  // an address inside this module
}

uintptr_t OwnModuleHandle() {
  Dl_info info;
  if (dladdr(&kAnchor, &info) == 0) return 0;
  return reinterpret_cast<uintptr_t>(info.dli_fbase);
}

std::string OwnModulePath() {
  Dl_info info;
  if (dladdr(&kAnchor, &info) == 0 || info.dli_fname == nullptr) return std::string();
  return info.dli_fname;
}

void* LoadLibraryFile(const std::string& path) { return dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL); }
void* FindSymbol(void* library, const char* name) { return library ? dlsym(library, name) : nullptr; }
void FreeLibraryFile(void* library) {
  if (library) dlclose(library);
}
bool ReadFileVersion(const char*, uint16_t*) { return false; }
std::string SharedLibraryFileName(const std::string& name) { return "lib" + name + ".so"; }

}  // namespace q6::platform
