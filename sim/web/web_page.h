// The web view's page: one HTML document with its style and script.
#pragma once

namespace q6sim {

extern const char kWebPage[];

}  // namespace q6sim
