#include <dlfcn.h>

#include "platform/module.h"

extern "C" {
extern void* __dso_handle __attribute__((visibility("hidden")));
int __cxa_atexit(void (*fn)(void*), void* argument, void* dso_handle);
}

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
// Exit functions run newest first. Registered under this module's handle
// (atexit, as the sanitizers intercept it, registers for the program), a
// function of a library that is unloaded first runs then and is forgotten.
void RunAtExit(void (*fn)()) {
  __cxa_atexit([](void* f) { reinterpret_cast<void (*)()>(f)(); }, reinterpret_cast<void*>(fn), &__dso_handle);
}

}  // namespace q6::platform
