// The 156-byte stock record of TR 40001 (new order, price change, cancel),
// checked strictly: every fixed field must hold exactly what the client
// writes. Pure.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "sim/records/order_request.h"

namespace q6sim {

inline constexpr size_t kStockRecordSize = 156;

// login_digit: '1' when the user's login flag is "1", else '0'. On a
// malformed record error names the first field that is wrong.
std::optional<OrderRequest> DecodeStockRecord(std::string_view record, char login_digit, std::string* error);

}  // namespace q6sim
