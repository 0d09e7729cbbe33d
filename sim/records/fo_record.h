// The futures and options records of TR 40005, checked strictly: the
// 194-byte futures order and the 194-byte price change (futures or options),
// the 116-byte options order and the 103-byte cancel (futures or options).
// Pure.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "sim/records/order_request.h"

namespace q6sim {

inline constexpr size_t kFutureRecordSize = 194;  // orders and changes
inline constexpr size_t kOptionRecordSize = 116;
inline constexpr size_t kFoCancelRecordSize = 103;

// Business checks (known price type, time in force, side) are the
// handler's; this only refuses records whose bytes break the layout.
std::optional<OrderRequest> DecodeFoRecord(std::string_view record, char login_digit, std::string* error);

}  // namespace q6sim
