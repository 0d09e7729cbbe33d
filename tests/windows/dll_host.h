// A host program's view of q6x64.dll: a customer's folder laid out in a
// scratch folder (the two DLLs, q6.ini, err_code.txt), the DLL loaded from
// there with LoadLibraryA, entry points found by name, results taken as the
// BSTRs they are; and the sandbox server's control port.
#pragma once

#include <windows.h>
#include <oleauto.h>

#include <string>

namespace q6::testing {

struct SandboxPorts {
  int order = 0;
  int test = 0;
  int control = 0;
};
// The ports the native sandbox listens on (written by sandbox.sh).
SandboxPorts ReadSandboxPorts();
// One command to the sandbox's control port; its answer line.
std::string Steer(int control_port, const std::string& command);

class ComponentFolder {
 public:
  // Lays out scratch/<name>/ for a server on 127.0.0.1:order_port.
  ComponentFolder(const std::string& name, int order_port);
  const std::string& Path() const { return path_; }
  // LoadLibraryA on the folder's q6x64.dll.
  HMODULE Load() const;

 private:
  std::string path_;  // ends with a backslash
};

template <typename Fn>
Fn Export(HMODULE dll, const char* name) {
  return reinterpret_cast<Fn>(reinterpret_cast<void*>(GetProcAddress(dll, name)));
}

// The bytes of a result, which is then freed with SysFreeString.
std::string Take(BSTR result);

}  // namespace q6::testing
