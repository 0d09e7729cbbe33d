// One soak run: a trading program's load on the component under the
// sandbox's faults, and the checks of its promises afterwards.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace q6soak {

struct Options {
  int orders = 10000;
  int drops = 100;
  int threads = 8;
  int rate_per_account = 150;  // new orders per second; the component admits 200
  uint32_t seed = 0;           // 0: from the clock
  std::string certs;           // make_certs.sh output
  std::string library = Q6SOAK_LIBRARY;
  std::string signer = Q6SOAK_SIGNER;
  std::string sandbox = Q6SOAK_SANDBOX;
};

struct Outcome {
  // Orders and calls.
  int orders = 0;
  int calls = 0;                            // with the retries of refusals made before sending
  int acknowledged = 0;
  std::map<std::string, int> errors;        // final answer text (UTF-8) -> count
  int in_doubt = 0;                         // may have been sent, then no acknowledgement
  int in_doubt_accepted = 0;                // resolved through the report recall
  int in_doubt_not_accepted = 0;
  int64_t p50_ms = 0, p99_ms = 0, max_ms = 0;
  // Reports.
  // Every report the sandbox pushed reached the caller in one of two ways,
  // or is unaccounted (a failure). Counted by report, however many
  // connections it was pushed to.
  int pushed = 0;                           // reports the sandbox pushed to a connection
  int in_flight = 0;                        // of those, written only at a drop or not at all (see PushLedger)
  int in_store = 0;                         // taken from the response store
  int via_recall = 0;                       // in flight, not in the store, back through get_response
  int via_recall_never_written = 0;         // of those, every write had failed at the sandbox
  int unaccounted = 0;
  int duplicated = 0;                       // takes beyond the writes
  int not_pushed = 0;                       // no connection registered for reports then
  int received = 0;                         // records taken from the response store
  int recalled = 0;
  // Faults and the session.
  int drops_done = 0;
  int delays = 0;
  int silences = 0;
  int session_restarts = 0;
  int reconnections = 0;                    // logins the sandbox accepted beyond the sessions' own
  int violations = 0;
  int book_orders = 0;
  // Process.
  int64_t rss_sample_kib = 0, rss_end_kib = 0;
  int rss_sample_after = 0;
  bool rss_checked = true;                  // not under a sanitizer (its own memory grows)
  int threads_before = 0, threads_after = 0;
  int handles_before = 0, handles_after = 0;
  double seconds = 0;
  // Every broken promise, one line each; empty: the run passed.
  std::vector<std::string> failures;
};

Outcome RunSoak(const Options& options);

}  // namespace q6soak
