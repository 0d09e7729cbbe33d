// Test programs that link the component statically have no DLL entry point
// to run the load-time steps (the socket layer among them): run them here.
#include "api/load_time.h"

namespace {
const bool kLoaded = (q6::OnProcessAttach(), true);
}  // namespace
