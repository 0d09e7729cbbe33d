// The exports of the session frame: start-up, echo mode and diagnostics.
// Each is a thin layer over the process's components.
#include "core/diagnostics.h"
#include "api/process.h"
#include "api/result.h"
#include "core/version.h"
#include "q6/texts.h"

using q6::MakeResult;
using q6::TheProcess;

extern "C" {

// The caller's password buffer is handed to the start-up steps as given, without a copy made here.
Q6_API q6_result init_q6(const char* user_id, char* password) {
  return MakeResult(TheProcess().startup.InitQ6(user_id, password));
}

// Flips echo_mode between 1 and 0 with compare-and-swap, so two racing callers each see one clean
// flip. For example, mode 1 becomes 0 and the answer is kEchoNoWait. A value other than 0 or 1 is
// left unchanged and answered with kEchoBad.
Q6_API q6_result change_echo(void) {
  std::atomic<int32_t>& mode = TheProcess().session.echo_mode;
  int32_t expected = 1;
  if (mode.compare_exchange_strong(expected, 0)) return MakeResult(q6::text::kEchoNoWait);
  expected = 0;
  // This second swap is reached only when the mode was not 1 a moment ago; it succeeds only if the
  // mode is 0 now.
  if (mode.compare_exchange_strong(expected, 1)) return MakeResult(q6::text::kEchoWait);
  return MakeResult(q6::text::kEchoBad);
}

// Always answers with an empty result, whatever the session's state.
Q6_API q6_result register_products(void) { return MakeResult(""); }

Q6_API q6_result show_ip(void) {
  const q6::SessionState& s = TheProcess().session;
  return MakeResult(q6::ShowIpText(s.server.address, s.server.port));
}

Q6_API q6_result show_version(void) {
  q6::SessionState& s = TheProcess().session;
  // The version text is stored in the session first, so what is shown is read back from the stored
  // value.
  s.version_text.Set(q6::ComponentVersionText());
  return MakeResult(q6::ShowVersionText(s.version_text.Get(), s.server.address));
}

Q6_API q6_result show_list(void) {
  return MakeResult(q6::ShowListText(TheProcess().session.accounts.Snapshot(), false));
}

Q6_API q6_result show_list2(void) {
  // Same snapshot as show_list; the only difference is the true flag passed to the formatter.
  return MakeResult(q6::ShowListText(TheProcess().session.accounts.Snapshot(), true));
}

}  // extern "C"
