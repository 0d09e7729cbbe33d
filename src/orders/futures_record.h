// The futures order: its argument checks in the order the system makes them
// and the 194-byte record builder. Pure: reads only its arguments and the
// account lookup.
#pragma once

#include <optional>
#include <string_view>

#include "orders/args.h"
#include "orders/futures_layout.h"
#include "orders/order_ports.h"
#include "orders/record_layout.h"

namespace q6::orders {

struct FuturesOrderFields {
  Arg buy_sell, branch, account, code, price, qty, price_type, time_in_force, oct_type;
};

// Lengths, product code (one contract "AAAXY" or spread "AAAXY/ZW"),
// quantity, limit price, market orders and ROD. Nothing when all pass.
std::optional<std::string_view> CheckFuturesOrder(const FuturesOrderFields& fields);

// The checks above, then the account lookup, then the record.
Built BuildFuturesOrderRecord(const FuturesOrderFields& fields, std::string_view login_flag,
                              const AccountLookup& accounts);

}  // namespace q6::orders
