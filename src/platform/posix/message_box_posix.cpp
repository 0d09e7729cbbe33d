#include "platform/message_box.h"

namespace q6::platform {

// No window to show: the box answers OK.
int ShowSystemMessageBox(const char*, const char*, unsigned) { return kMessageBoxOk; }

}  // namespace q6::platform
