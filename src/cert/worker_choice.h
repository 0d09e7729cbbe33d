// Which entry the certificate worker signs for next.
#pragma once

#include <cstddef>
#include <optional>
#include <span>

namespace q6::cert {

// queued: the ready-token counts of the entries in the cache's visiting
// order. Among those with fewer than `limit` tokens, the first with none is
// chosen at once; otherwise the one with the fewest, ties going to the one
// visited last. Nothing when every entry is full.
std::optional<size_t> ChooseEntry(std::span<const size_t> queued, size_t limit);

}  // namespace q6::cert
