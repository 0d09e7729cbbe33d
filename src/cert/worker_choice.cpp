/*
 * Picks the next entry to refill from the counts of tokens queued for each entry.
 */
#include "cert/worker_choice.h"

namespace q6::cert {

std::optional<size_t> ChooseEntry(std::span<const size_t> queued, size_t limit) {
  std::optional<size_t> chosen;
  for (size_t i = 0; i < queued.size(); ++i) {
    if (queued[i] >= limit) continue;
    if (queued[i] == 0) return i;
    // With <=, a later equal count replaces an earlier one: counts {3,1,1} with limit 5 choose
    // index 2.
    if (!chosen || queued[i] <= queued[*chosen]) chosen = i;
  }
  return chosen;
}

}  // namespace q6::cert
