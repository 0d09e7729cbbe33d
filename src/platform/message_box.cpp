// The answerer that tests install, in front of each system's own box.
#include <mutex>

#include "platform/message_box.h"

namespace q6::platform {
namespace {
std::mutex answerer_mutex;
MessageBoxAnswerer answerer;  // guarded by answerer_mutex
}  // namespace

int ShowMessageBox(const char* text, const char* caption, unsigned style) {
  {
    std::lock_guard<std::mutex> lock(answerer_mutex);
    if (answerer) return answerer(text ? text : "", style);
  }
  return ShowSystemMessageBox(text ? text : "", caption, style);
}

void SetMessageBoxAnswerer(MessageBoxAnswerer answer) {
  std::lock_guard<std::mutex> lock(answerer_mutex);
  answerer = std::move(answer);
}

}  // namespace q6::platform
