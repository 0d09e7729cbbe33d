// The price change and the cancel of a futures or options order: their
// argument checks in the order the system makes them and their record
// builders. Pure: read only their arguments and the account lookup.
#pragma once

#include <optional>
#include <string_view>

#include "orders/args.h"
#include "orders/futures_layout.h"
#include "orders/order_ports.h"
#include "orders/record_layout.h"

namespace q6::orders {

enum class Market { kFutures, kOptions };

struct PriceChangeFields {
  Arg ord_seq, ord_num, branch, account, code, price, pre_order;
};

// Futures: code (at most 10, cut at its '/'), then lengths, then the price.
// Options: lengths, then code (exactly 10), then the price. The order
// identifiers must be 6 and 5 characters and pre_order 1, so that no field
// is shifted; a price must be a number that fits its 12 positions.
std::optional<std::string_view> CheckPriceChange(Market market, const PriceChangeFields& fields);
Built BuildPriceChangeRecord(Market market, const PriceChangeFields& fields, std::string_view login_flag);

struct CancelFields {
  Arg branch, account, code, ord_seq, ord_num, oct_type, pre_order;
};

// Lengths (ord_seq 6, ord_num 5 or 6, pre_order 1), then the code (5
// characters futures, 10 options).
std::optional<std::string_view> CheckCancel(Market market, const CancelFields& fields);
// The checks, the account lookup and, for options, the call/put letter.
Built BuildCancelRecord(Market market, const CancelFields& fields, const AccountLookup& accounts);

}  // namespace q6::orders
