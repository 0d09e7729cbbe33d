// Which permitted combination two option legs form, and the text that says,
// attribute by attribute, how two legs relate when they form none.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace q6::orders {

struct OptionLeg {
  std::string_view code;  // 10-character series code
  char side;              // first character of the leg's buy_sell
};

// The combination code '1' to '5' of the first rule the legs satisfy, or
// nothing. Both codes must be 10 characters.
std::optional<char> CombinationCode(const OptionLeg& leg1, const OptionLeg& leg2);

// "委託內容錯誤, 無此組合" followed by the side, settlement, kind, strike and
// product parts.
std::string CombinationRefusal(const OptionLeg& leg1, const OptionLeg& leg2);

}  // namespace q6::orders
