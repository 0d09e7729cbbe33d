// Exports whose subsystems are not built yet: report recall, orders and
// queries. Before a session starts they answer as every server export does
// ("not logged in"); during a session they say plainly that the function is
// not available, so that nothing is mistaken for a server's answer. Each
// moves to its subsystem's folder as that subsystem is built.
#include "api/process.h"
#include "core/result.h"
#include "q6/texts.h"

namespace {
q6_result NotLoggedIn() {
  if (!q6::TheProcess().session.flags.Test(q6::kInitialized)) return q6::MakeResult(q6::text::kNotLoggedIn);
  return q6::MakeResult(q6::text::kNotAvailableYet);
}
}  // namespace

extern "C" {


Q6_API q6_result stock_order(const char*, const char*, const char*, const char*, const char*,
                             const char*, const char*, const char*) {
  return NotLoggedIn();
}
Q6_API q6_result stock_order2(const char*, const char*, const char*, const char*, const char*,
                              const char*, const char*, const char*, const char*) {
  return NotLoggedIn();
}
Q6_API q6_result stock_change(const char*, const char*, const char*, const char*, const char*,
                              const char*, const char*, const char*, const char*, const char*,
                              const char*) {
  return NotLoggedIn();
}
Q6_API q6_result stock_cancel(const char*, const char*, const char*, const char*, const char*,
                              const char*, const char*, const char*) {
  return NotLoggedIn();
}
Q6_API q6_result future_order(const char*, const char*, const char*, const char*, const char*,
                              const char*, const char*, const char*, const char*) {
  return NotLoggedIn();
}
Q6_API q6_result future_change(const char*, const char*, const char*, const char*, const char*,
                               const char*, const char*) {
  return NotLoggedIn();
}
Q6_API q6_result future_cancel(const char*, const char*, const char*, const char*, const char*,
                               const char*, const char*) {
  return NotLoggedIn();
}
Q6_API q6_result option_order(const char*, const char*, const char*, const char*, const char*,
                              const char*, const char*, const char*, const char*, const char*,
                              const char*, const char*) {
  return NotLoggedIn();
}
Q6_API q6_result option_change(const char*, const char*, const char*, const char*, const char*,
                               const char*, const char*) {
  return NotLoggedIn();
}
Q6_API q6_result option_cancel(const char*, const char*, const char*, const char*, const char*,
                               const char*, const char*) {
  return NotLoggedIn();
}

}  // extern "C"
