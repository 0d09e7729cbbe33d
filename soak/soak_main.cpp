// q6soak: the soak under faults. Places orders through the component's C
// exports from several threads against the sandbox server, which drops the
// connection, delays and withholds answers at random moments, then checks
// that every order got an answer, every pushed report arrived once, the
// fate of every order in doubt can be learnt, and nothing was left behind.
// Prints a summary; exits 1 on any broken promise, 2 on bad arguments.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "soak/soak_run.h"

namespace {

// Writes only to stderr. Every caller in main returns 2 right after it.
void Usage() {
  std::fprintf(stderr,
               "usage: q6soak --certs DIR [--orders N] [--drops K] [--threads T] [--rate R] [--seed S]\n"
               "              [--library FILE] [--signer FILE] [--sandbox FILE]\n"
               "  --certs DIR   test certificates made by signer/make_certs.sh\n"
               "  --rate R      new orders per second and account (default 150, at most 200)\n");
}

// Pads the name to 40 columns so the values line up. The int64_t overload goes through
// std::to_string.
void Row(const char* name, const std::string& value) { std::printf("  %-40s %s\n", name, value.c_str()); }
void Row(const char* name, int64_t value) { Row(name, std::to_string(value)); }

// Prints one row per counter, then PASS when no failure was recorded, or else one FAIL line per
// failure. main's exit code looks at the same failures list, so the printed verdict and the status
// always agree.
void PrintSummary(const q6soak::Options& o, const q6soak::Outcome& r) {
  std::printf("\nq6soak summary (seed %u, %d threads, 2 accounts, %d orders/s per account)\n", o.seed, o.threads,
              o.rate_per_account);
  Row("orders", r.orders);
  Row("order calls (with retries)", r.calls);
  Row("acknowledged", r.acknowledged);
  // errors maps each distinct answer text to the number of orders that ended with it. Each gets
  // its own row, with the count first.
  for (const auto& [text, n] : r.errors) Row("error", std::to_string(n) + "  " + text);
  Row("in doubt", r.in_doubt);
  Row("  accepted (learnt from the recall)", r.in_doubt_accepted);
  Row("  not accepted", r.in_doubt_not_accepted);
  Row("orders in the sandbox's book", r.book_orders);
  Row("reports recalled (get_response)", r.recalled);
  Row("reports the sandbox pushed", r.pushed);
  Row("  taken from the store", r.in_store);
  Row("  in flight at a drop, back through the recall", std::to_string(r.via_recall) + " (" +
                                                        std::to_string(r.via_recall_never_written) +
                                                        " of them never written: the write failed)");
  Row("  unaccounted", r.unaccounted);
  Row("  (in flight at a drop, of all)", r.in_flight);
  Row("reports not pushed (none registered)", r.not_pushed);
  Row("records taken from the store", r.received);
  Row("reports taken more often than written", r.duplicated);
  Row("drops (silences, delays)", std::to_string(r.drops_done) + " (" + std::to_string(r.silences) + ", " +
                                      std::to_string(r.delays) + ")");
  Row("reconnections (by the component)", r.reconnections);
  Row("session restarts (init_q6 again)", r.session_restarts);
  Row("protocol violations", r.violations);
  Row("round trip p50 / p99 / max (ms)",
      std::to_string(r.p50_ms) + " / " + std::to_string(r.p99_ms) + " / " + std::to_string(r.max_ms));
  // When rss_checked is false, the run was under a sanitizer. The numbers are still shown, but
  // marked as unchecked.
  Row("RSS after first orders / end (KiB)", std::to_string(r.rss_sample_kib) + " (after " +
                                                std::to_string(r.rss_sample_after) + ") / " +
                                                std::to_string(r.rss_end_kib) +
                                                (r.rss_checked ? "" : "  (not checked under ASan)"));
  Row("threads before / after log_out", std::to_string(r.threads_before) + " / " + std::to_string(r.threads_after));
  Row("file handles before / after log_out",
      std::to_string(r.handles_before) + " / " + std::to_string(r.handles_after));
  // 32 bytes holds any "%.1f" duration. snprintf truncates instead of overflowing.
  char seconds[32];
  std::snprintf(seconds, sizeof seconds, "%.1f", r.seconds);
  Row("duration (s)", seconds);
  if (r.failures.empty()) {
    std::printf("PASS\n");
  } else {
    for (const std::string& f : r.failures) std::printf("FAIL: %s\n", f.c_str());
  }
}

}  // namespace

int main(int argc, char** argv) {
  q6soak::Options options;
  // Every option takes a value, so the loop reads arguments in pairs. An option with nothing after
  // it (i + 1 >= argc) is a usage error: "--seed" alone gives exit code 2.
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (i + 1 >= argc) {
      Usage();
      return 2;
    }
    const char* value = argv[++i];
    // atoi and strtoul give 0 for text that is not a number. The range check below then rejects
    // --orders, --threads and --rate, but --drops 0 is valid and --seed 0 asks for a random seed.
    if (arg == "--orders") options.orders = std::atoi(value);
    else if (arg == "--drops") options.drops = std::atoi(value);
    else if (arg == "--threads") options.threads = std::atoi(value);
    else if (arg == "--rate") options.rate_per_account = std::atoi(value);
    else if (arg == "--seed") options.seed = static_cast<uint32_t>(std::strtoul(value, nullptr, 10));
    else if (arg == "--certs") options.certs = value;
    else if (arg == "--library") options.library = value;
    else if (arg == "--signer") options.signer = value;
    else if (arg == "--sandbox") options.sandbox = value;
    else {
      Usage();
      return 2;
    }
  }
  // --orders must be 1 to 99999 and --rate 1 to 200 per account. An empty certificate folder is
  // refused here, before any sandbox is started.
  if (options.orders < 1 || options.orders > 99999 || options.drops < 0 || options.threads < 1 ||
      options.rate_per_account < 1 || options.rate_per_account > 200 || options.certs.empty()) {
    Usage();
    return 2;
  }
  // Seed 0 means "pick one". The clock's ticks are cut to 32 bits and the low bit is set, so the
  // result is never 0. It is printed below, so the run can be repeated with --seed.
  if (!options.seed)
    options.seed = static_cast<uint32_t>(std::chrono::steady_clock::now().time_since_epoch().count()) | 1;
  std::printf("q6soak: %d orders, %d drops, seed %u\n", options.orders, options.drops, options.seed);
  // Flushed so the header shows before the run writes its progress lines to stderr.
  std::fflush(stdout);
  const q6soak::Outcome outcome = q6soak::RunSoak(options);
  PrintSummary(options, outcome);
  // Returns 0 when no promise was broken and 1 otherwise. 2 is kept for argument errors above.
  return outcome.failures.empty() ? 0 : 1;
}
