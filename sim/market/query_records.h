// What the sandbox answers to queries, built from its own state. Pure.
// Layouts (offset, width) are the sandbox's own where the client only
// passes the bytes on; see README.md, "Queries".
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "sim/settings/config.h"
#include "sim/market/order_book.h"

namespace q6sim {

inline constexpr size_t kOrderQueryRecordSize = 193;
inline constexpr size_t kOrderQueryHeadSize = 43;
inline constexpr size_t kPositionHeadSize = 208;
inline constexpr size_t kPositionRecordSize = 192;
inline constexpr size_t kRecallTextSize = 245;
inline constexpr size_t kRecallRecordSize = 250;

// One futures/options order as a 193-byte order-query record.
std::string OrderQueryRecord(const BookOrder& order);
// One filled leg as a 192-byte unsettled-position record.
std::string PositionRecord(const BookOrder& order, int leg);

// A double as eight bytes, most significant first.
std::string BigEndianDouble(double value);
std::string BigEndian32(uint32_t value);

// A pushed report record (223 bytes) as a recalled report: the 245-byte
// text form, and the 250-byte record form that the client rewrites into
// exactly that text.
std::string RecallText(std::string_view report);
std::string RecallRecord(std::string_view report);

}  // namespace q6sim
