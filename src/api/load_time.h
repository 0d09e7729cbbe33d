// What the component does when it is loaded into a process.
#pragma once

#include <string>

namespace q6 {

// Keeps the module handle, sets the component's folder (ending with the
// folder separator) and starts the socket layer. Runs once per process.
void OnProcessAttach();
// Undoes what the load-time steps started, without waiting for anything.
void OnProcessDetach(bool process_ending);
// Where unloading may wait (the Linux library destructor, at_exit false):
// ends a running session as log_out does, unloads the signing library
// (ending its worker), stops the log writer and removes the report event's
// name. No component thread runs once it returns; it may run again.
// At a process's exit (at_exit true), before the exit-time cleanups
// (registered with each load of the signing library, platform::RunAtExit),
// it ends the same threads but leaves every library loaded and the event
// name in place: once its threads are gone, this library may itself be
// unloaded by any dlclose (a host that called dlclose without log_out),
// which must not happen while its own code runs.
void StopComponentThreads(bool at_exit);

// The folder of a module path: characters are removed from the end until
// the last one is a folder separator (which stays); no separator gives "".
std::string FolderOfModule(std::string module_path);

}  // namespace q6
