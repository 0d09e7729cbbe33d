/*
 * Keeps the password as bit planes behind a lock. Store converts the password and swaps it in,
 * Recover rebuilds plain text into the caller's buffer, and Erase clears the planes. Old planes
 * and the rebuilt text are zeroed before they are dropped.
 */
#include "core/password_store.h"

#include <algorithm>
#include <cstring>

#include "core/wipe.h"

namespace q6 {

std::string ToBitPlanes(std::string_view password) {
  std::string planes;
  planes.reserve(password.size() * 8);
  // For "AB" (0x41, 0x42) the first plane is 0x01 0x00 and the second 0x00 0x02, sixteen bytes in
  // all.
  for (unsigned bit = 1; bit <= 128; bit <<= 1) {
    for (char c : password) planes += static_cast<char>(static_cast<unsigned char>(c) & bit);
  }
  return planes;
}

std::string FromBitPlanes(std::string_view planes) {
  // Every plane holds one byte per character, so an eighth of the length is the password's length.
  const size_t n = planes.size() / 8;
  std::string password(n, '\0');
  if (n == 0) return password;
  // Every plane is walked with a position that wraps after n - 1, OR-ing the
  // plane's bit into the byte at that position.
  for (unsigned bit = 1; bit <= 128; bit <<= 1) {
    size_t k = 0;
    for (char c : planes) {
      password[k] = static_cast<char>(password[k] | (static_cast<unsigned char>(c) & bit));
      k = (k + 1 == n) ? 0 : k + 1;
    }
  }
  return password;
}

void PasswordStore::Store(std::string_view password) {
  std::string planes = ToBitPlanes(password);
  platform::MutexLock lock(mutex_);
  WipeText(planes_);
  planes_.swap(planes);
}

size_t PasswordStore::Recover(char* buffer, size_t size) const {
  if (buffer == nullptr || size == 0) return 0;
  std::string password;
  {
    platform::MutexLock lock(mutex_);
    password = FromBitPlanes(planes_);
  }
  // The text is cut to size - 1 so the NUL always fits: size 4 with "secret" copies "sec" and
  // returns 3.
  size_t n = std::min(password.size(), size - 1);
  std::memcpy(buffer, password.data(), n);
  buffer[n] = '\0';
  WipeText(password);
  return n;
}

void PasswordStore::Erase() {
  platform::MutexLock lock(mutex_);
  WipeText(planes_);
  // The wiped, now empty string gives back its zeroed buffer, and Empty then reports true.
  planes_.shrink_to_fit();
}

bool PasswordStore::Empty() const {
  platform::MutexLock lock(mutex_);
  return planes_.empty();
}

}  // namespace q6
