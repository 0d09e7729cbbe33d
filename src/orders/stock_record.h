// The stock record builder: the validators in the order the system checks
// them, then the fixed fields. Pure: reads only its arguments and the
// account lookup.
#pragma once

#include <string_view>

#include "orders/args.h"
#include "orders/order_ports.h"
#include "orders/record_layout.h"
#include "orders/stock_layout.h"

namespace q6::orders {

struct StockRecordFields {
  Arg buy_sell;
  Arg branch;  // already without its leading 'S'
  Arg account;
  Arg code;
  Arg price;
  Arg qty;
  Arg ord_type;
  Arg price_type;
  Arg time_in_force;
  Arg ord_seq;    // "000000" for new orders
  Arg ord_num;    // five spaces for new orders
  Arg pre_order;  // "0" for new orders
};

// New orders, changes and cancels run the same validators: branch and
// account, side, price group, code, quantity, order identifiers. The first
// failure's message is returned; otherwise the 156-byte record.
Built BuildStockRecord(const StockRecordKind& kind, const StockRecordFields& fields, std::string_view login_flag,
                       const AccountLookup& accounts);

}  // namespace q6::orders
