// An order, change or cancel as the sandbox understands it, decoded from a
// stock, futures or options record (stock_record.h, fo_record.h).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace q6sim {

enum class OrderAction { kNew, kChange, kCancel };
enum class Product { kStock, kFuture, kOption };

struct OrderRequest {
  OrderAction action = OrderAction::kNew;
  Product product = Product::kStock;
  std::string function;      // the record's function code: "01" buy, "02" sell, "06"/"05" change, "04" cancel
  std::string branch;        // stock: 4 characters; futures/options: 7
  std::string account;       // 7 characters
  std::string code;          // stock code, futures leg 1, options series (blanks dropped)
  std::string code2;         // leg 2 of a spread or combination; empty for one leg
  char side = 'B';           // 'B' or 'S' (leg 1)
  char side2 = ' ';          // leg 2
  char combination = ' ';    // futures spread '2', options combination '1'..'5', else ' '
  int64_t price = 0;         // millionths; the limit, or 0
  bool market = false;       // fills at the configured price whatever the limit
  std::string price_field;   // the price as the record carries it (stock 9 digits, futures/options 12)
  std::string price_type;    // stock: ' ', '0', '2', '3'; futures/options: "LMT", "MKT", "MKP"
  int quantity = 0;
  std::string time_in_force; // "ROD", "IOC" or "FOK"
  std::string order_type;    // stock: "00", "P0", ...; futures/options: the position effect
  std::string order_sequence;  // changes and cancels: 6 characters
  std::string order_number;    // changes and cancels: 5 characters
  char sell_first = 'N';     // stock
};

// The call/put letter of an options series, from its month letter (the
// ninth character): A to L 'C', M to X 'P', any other '?'; ' ' for a series
// too short to have one.
inline char CallPutOf(std::string_view series) {
  if (series.size() < 9) return ' ';
  const char month = series[8];
  if (month >= 'A' && month <= 'L') return 'C';
  if (month >= 'M' && month <= 'X') return 'P';
  return '?';
}

}  // namespace q6sim
