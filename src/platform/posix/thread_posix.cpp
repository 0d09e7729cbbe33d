#include <pthread.h>

#include <cstring>

#include "platform/thread.h"

namespace q6::platform {

void SetCurrentThreadName(const char* name) {
  if (name == nullptr) return;
  char cut[16];  // the kernel keeps 15 bytes and the terminator
  std::strncpy(cut, name, sizeof cut - 1);
  cut[sizeof cut - 1] = '\0';
  pthread_setname_np(pthread_self(), cut);
}

}  // namespace q6::platform
