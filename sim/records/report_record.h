// Where the fields of a pushed report record (223 bytes) stand: written by
// the order replies, read back by the report recall. The reply code and the
// record type come first, then the 219-byte body, so every offset here is
// the body's offset plus 4.
#pragma once

#include "sim/records/record_field.h"

namespace q6sim::report_record {

inline constexpr size_t kSize = 223;

constexpr Field kReplyCode{0, 2};
constexpr Field kRecordType{2, 2};
constexpr Field kKindAndType{0, 4};  // the two above together
constexpr Field kDate{4, 8};
constexpr Field kMarketBranch{12, 8};
constexpr Field kAccount{20, 7};
constexpr Field kNumber{27, 5};
constexpr Field kSequence{32, 6};
constexpr Field kCode{38, 10};
constexpr Field kSide{48, 3};
constexpr Field kOrderType{51, 2};
constexpr Field kPrice{53, 10};
constexpr Field kOrderPrice{63, 10};
constexpr Field kTimeInForce{73, 3};
constexpr Field kQuantity{76, 6};
constexpr Field kWorking{82, 6};
constexpr Field kFillId{88, 20};
constexpr Field kStatus{108, 4};
constexpr Field kMessage{112, 60};
constexpr Field kLeg{190, 1};
constexpr Field kTime{191, 6};

}  // namespace q6sim::report_record
