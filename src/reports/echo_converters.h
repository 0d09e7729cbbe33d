// Echo converters: while orders do not wait for their echo, the receive
// thread turns each order acknowledgement into a 223-character report record,
// so that the response store holds records of one layout. The three
// acknowledgement forms (149, 184 and 189 bytes) are told apart by length.
// Pure function; safe from any thread.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace q6::reports {

inline constexpr size_t kConvertedRecordLength = 223;

// The report record made from an acknowledgement; nothing for a text of
// any other length than the three forms. Injected into the receive thread
// as its converter.
std::optional<std::string> ConvertAcknowledgement(std::string_view acknowledgement);

}  // namespace q6::reports
