// Where the fields of an order acknowledgement stand: 149 bytes for stock,
// 184 for futures, 189 for options. Written by the order replies, read by
// the trace.
#pragma once

#include "sim/records/record_field.h"

namespace q6sim::ack_record {

inline constexpr size_t kStockSize = 149;
inline constexpr size_t kFutureSize = 184;
inline constexpr size_t kOptionSize = 189;

// Stock acknowledgement, 149 bytes.
namespace stock {
constexpr Field kReplyCode{0, 2};
constexpr Field kMarket{2, 1};
constexpr Field kBranch{3, 7};
constexpr Field kAccount{10, 7};
constexpr Field kCode{17, 6};
constexpr Field kPrice{23, 9};
constexpr Field kQuantity{32, 6};
constexpr Field kSequence{38, 6};
constexpr Field kDate{44, 8};
constexpr Field kOrderType{52, 2};
constexpr Field kFilled{54, 6};
constexpr Field kTime{60, 6};
constexpr Field kNumber{66, 5};
constexpr Field kTimeInForce{71, 3};
constexpr Field kWorking{74, 6};
constexpr Field kSide{80, 1};
constexpr Field kPriceType{81, 1};
constexpr Field kMarketFlag{82, 1};
constexpr Field kFunction{84, 1};
constexpr Field kStatus{85, 2};
constexpr Field kMessage{87, 60};
constexpr Field kSellFirst{148, 1};
}  // namespace stock

// Futures acknowledgement, 184 bytes; the options one has five more bytes
// after the price (call/put, leg-2 side, three blanks), which moves every
// later field by five.
namespace fo {
constexpr Field kReplyCode{0, 2};
constexpr Field kMarket{2, 1};
constexpr Field kBranch{3, 7};
constexpr Field kAccount{10, 7};
constexpr Field kKind{17, 1};
constexpr Field kCode{18, 10};
constexpr Field kCombination{28, 1};
constexpr Field kSide{29, 1};
constexpr Field kPrice{30, 12};
constexpr Field kOptionCallPut{42, 1};
constexpr Field kOptionSide2{43, 1};
constexpr size_t kOptionShift = 5;
// Offsets for futures; options add kOptionShift.
constexpr Field kPriceType{42, 3};
constexpr Field kQuantity{45, 4};
constexpr Field kNumber{49, 6};
constexpr Field kSequence{55, 6};
constexpr Field kTimeInForce{61, 3};
constexpr Field kPosition{64, 1};
constexpr Field kFilled{65, 4};
constexpr Field kWorking{69, 4};
constexpr Field kDate{73, 8};
constexpr Field kTime{113, 6};
constexpr Field kFunction{119, 1};
constexpr Field kStatus{120, 4};
constexpr Field kMessage{124, 60};
inline Field Shifted(Field f, size_t shift) { return Field{f.offset + shift, f.width}; }
}  // namespace fo

}  // namespace q6sim::ack_record
