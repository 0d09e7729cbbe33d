// The entry point of q6x64.dll; linked into the DLL only.
#include <windows.h>

#include "platform/library_entry.h"

extern "C" BOOL WINAPI DllMain(HINSTANCE module, DWORD reason, LPVOID reserved) {
  if (reason == DLL_PROCESS_ATTACH) {
    DisableThreadLibraryCalls(module);
    q6::OnProcessAttach();
  } else if (reason == DLL_PROCESS_DETACH) {
    q6::OnProcessDetach(reserved != nullptr);
  }
  return TRUE;
}
