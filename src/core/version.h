// The component's version as the version check and show_version give it.
#pragma once

#include <string>

namespace q6 {

// The four build version numbers written "%01d%01d%02d%01d" (1.0.14.2 gives
// "10142").
std::string ComponentVersionText();
// When the component was built, in the C runtime's time-stamp form
// ("Mon Apr 13 10:25:07 2026").
std::string BuildTimeStamp();
// " for UAT", " for REAL" or " for <address>".
std::string ServerLabel(const std::string& server_address);

// Deployment constants: the broker's test (UAT) and production order servers.
inline constexpr char kUatServerAddress[] = "203.0.113.10";
inline constexpr char kProductionServerHost[] = "order.example.com";
inline constexpr char kProductionServerAddress[] = "203.0.113.20";

}  // namespace q6
