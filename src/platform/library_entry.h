// The component's load-time and unload steps. The component defines them;
// the library's entry point calls them (DllMain on Windows; on Linux a
// library constructor runs the load-time steps).
#pragma once

namespace q6 {

void OnProcessAttach();
// process_ending: the process is exiting and the system has already ended
// its other threads, possibly inside a lock; otherwise the host unloads the
// library after its last thread has ended.
void OnProcessDetach(bool process_ending);

}  // namespace q6
