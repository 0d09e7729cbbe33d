#include "core/version.h"

#include <cstdio>
#include <cstring>

#include "platform/module.h"

namespace q6 {

std::string ComponentVersionText() {
  // The library file's version resource where there is one (Windows); the
  // build's own numbers otherwise.
  uint16_t v[4] = {Q6_VERSION_MAJOR, Q6_VERSION_MINOR, Q6_VERSION_PATCH, Q6_VERSION_TWEAK};
  platform::ReadFileVersion("q6x64.dll", v);
  char text[32];
  std::snprintf(text, sizeof text, "%01d%01d%02d%01d", v[0], v[1], v[2], v[3]);
  return text;
}

std::string BuildTimeStamp() {
  // __DATE__ is "Mmm dd yyyy" (day padded with a blank), __TIME__ "hh:mm:ss".
  static constexpr char kDate[] = __DATE__;
  static constexpr char kTime[] = __TIME__;
  static constexpr char kMonths[] = "JanFebMarAprMayJunJulAugSepOctNovDec";
  static constexpr const char* kWeekdays[] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
  int month = static_cast<int>((std::strstr(kMonths, std::string(kDate, 3).c_str()) - kMonths) / 3) + 1;
  int day = std::atoi(kDate + 4);
  int year = std::atoi(kDate + 7);
  // Day of the week (Sakamoto's method).
  static constexpr int kOffsets[] = {0, 3, 2, 5, 0, 3, 5, 1, 4, 6, 2, 4};
  int y = month < 3 ? year - 1 : year;
  int weekday = (y + y / 4 - y / 100 + y / 400 + kOffsets[month - 1] + day) % 7;
  char text[40];
  std::snprintf(text, sizeof text, "%s %.3s %2d %s %d", kWeekdays[weekday], kDate, day, kTime, year);
  return text;
}

std::string ServerLabel(const std::string& address) {
  if (address == kUatServerAddress) return " for UAT";
  if (address == kProductionServerHost || address == kProductionServerAddress) return " for REAL";
  return " for " + address;
}

}  // namespace q6
