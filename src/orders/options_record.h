// The options order: its argument checks in the order the system makes them
// and the 116-byte record builder. Pure: reads only its arguments and the
// account lookup.
#pragma once

#include <optional>
#include <string_view>

#include "orders/args.h"
#include "orders/options_layout.h"
#include "orders/order_ports.h"
#include "orders/record_layout.h"

namespace q6::orders {

struct OptionsOrderFields {
  Arg buy_sell, branch, account, code, price, qty, price_type, time_in_force, oct_type;
  Arg combo_flag;  // "S" one series, "C" combination; other values: one series
  Arg buy_sell2, code2;  // combination only
};

// Lengths, series code, quantity, market and combination orders with ROD,
// the second leg, a positive limit price for one series. Nothing when all
// pass. Made before the rate gate and the token.
std::optional<std::string_view> CheckOptionsOrder(const OptionsOrderFields& fields);

// The checks above, then (as the system does once the token is taken) the
// account, the call/put letter, the side, the limit price and the
// combination; the first failure's text, or the record.
Built BuildOptionsOrderRecord(const OptionsOrderFields& fields, std::string_view login_flag,
                              const AccountLookup& accounts);

}  // namespace q6::orders
