/*
 * Keeps one lazily opened iconv converter per direction in a thread_local table that is closed
 * when its thread ends; every Get resets the converter's shift state before handing it out.
 */
#include "platform/posix/iconv_cache.h"

#include <cstddef>

namespace q6::platform {
namespace {

// Rows follow the order of CodePageDirection, with the target name first as iconv_open takes it;
// the static_assert catches a row count that differs from the directions.
constexpr const char* kNames[][2] = {  // to, from
    {"UTF-16LE", "CP950"},
    {"CP950", "UTF-16LE"},
    {"UTF-8", "CP950"},
    {"CP950", "UTF-8"},
};
constexpr size_t kDirections = static_cast<size_t>(CodePageDirection::kCount);
static_assert(sizeof kNames / sizeof kNames[0] == kDirections);

const iconv_t kNone = reinterpret_cast<iconv_t>(-1);

class Converters {
 public:
  Converters() {
    for (iconv_t& cd : open_) cd = kNone;
  }
  ~Converters() {
    for (iconv_t cd : open_) {
      if (cd != kNone) iconv_close(cd);
    }
  }
  Converters(const Converters&) = delete;
  Converters& operator=(const Converters&) = delete;

  iconv_t Get(CodePageDirection direction) {
    const size_t i = static_cast<size_t>(direction);
    // A failed open stays kNone and is tried again on the next call.
    if (open_[i] == kNone) open_[i] = iconv_open(kNames[i][0], kNames[i][1]);
    // A conversion that stopped at a bad sequence may have left state.
    if (open_[i] != kNone) iconv(open_[i], nullptr, nullptr, nullptr, nullptr);
    return open_[i];
  }

 private:
  iconv_t open_[kDirections];
};

}  // namespace

iconv_t ThreadConverter(CodePageDirection direction) {
  thread_local Converters converters;
  return converters.Get(direction);
}

}  // namespace q6::platform
