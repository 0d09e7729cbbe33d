// The component's own module, and loading other libraries.
#pragma once

#include <cstdint>
#include <string>

namespace q6::platform {

// The handle of the module that contains this code (its load address).
uintptr_t OwnModuleHandle();
// Full path of the module that contains this code; empty on failure.
std::string OwnModulePath();

// Dynamic loading. Null on failure.
void* LoadLibraryFile(const std::string& path);
void* FindSymbol(void* library, const char* name);
void FreeLibraryFile(void* library);
// The four file-version numbers (major, minor, third, fourth) of a loaded
// library's version resource, asked for by file name alone. False where
// there is none (always on Linux, whose libraries carry no such resource).
bool ReadFileVersion(const char* file_name, uint16_t version[4]);
// The file name a shared library gets on this platform: "name.dll" on
// Windows, "libname.so" elsewhere.
std::string SharedLibraryFileName(const std::string& name);

// Runs fn when the process ends normally (exit, or a return from main),
// before every exit-time cleanup registered earlier: on Linux those cleanups
// (static destructors, atexit functions, of any library) run while the
// process's other threads still do, so the component ends its threads
// first. Registered again, fn runs again (it must be harmless to repeat). On
// Windows nothing is registered: the system ends every other thread before
// a library's static state goes, and a DLL's own exit functions run inside
// the loader lock, where nothing may wait.
void RunAtExit(void (*fn)());

}  // namespace q6::platform
