// The login password kept for reconnection, in bit-plane form: for each bit
// value 1, 2, 4, ..., 128, the sequence of (byte AND bit) over the password.
// It is never kept as plain text.
//
// Threading: guarded by its own lock (init_q6 stores, Reconnect recovers,
// log_out erases, possibly on different threads).
#pragma once

#include <string>
#include <string_view>

#include "platform/sync.h"

namespace q6 {

class PasswordStore {
 public:
  void Store(std::string_view password);
  // Writes the password and a NUL into buffer (at most size bytes, the NUL
  // included) and returns its length; an empty store gives "".
  size_t Recover(char* buffer, size_t size) const;
  void Erase();
  bool Empty() const;

 private:
  mutable platform::Mutex mutex_;
  std::string planes_;  // guarded by mutex_
};

// Pure forms of the two directions.
std::string ToBitPlanes(std::string_view password);
std::string FromBitPlanes(std::string_view planes);

}  // namespace q6
