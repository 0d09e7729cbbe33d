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

}  // namespace q6::platform
