// The futures/options account information queries: fo_get_day_info for the
// current day and fo_get_hist_info for a date range within the last two
// months. Their replies are binary (big-endian doubles), converted here
// into fixed-width text; every read stays within the reply's body.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/clock.h"
#include "queries/query_args.h"
#include "queries/query_ports.h"

namespace q6::queries {


// Day-information reply: 14 bytes of text, a 32-bit count at 16, records
// of doubles from 24: 33 each when the body is exactly kDayInfoLongBody
// bytes long, else 28 (the caller then gets 5 missing figures per record).
inline constexpr size_t kDayInfoHeadText = 14;
inline constexpr size_t kDayInfoCountAt = 16;
inline constexpr size_t kDayInfoRecordsAt = 24;
inline constexpr size_t kDayInfoLongBody = 1080;
inline constexpr size_t kDayInfoShortFigures = 28;
inline constexpr size_t kDayInfoLongFigures = 33;

// History reply: 7 summary doubles at 16, a count at 72, records of 136
// bytes from 80 (a text of up to 23 bytes, then 14 doubles from byte 24).
inline constexpr size_t kHistSummaryAt = 16;
inline constexpr size_t kHistSummaryFigures = 7;
inline constexpr size_t kHistCountAt = 72;
inline constexpr size_t kHistRecordsAt = 80;
inline constexpr size_t kHistRecord = 136;
inline constexpr size_t kHistRecordText = 23;
inline constexpr size_t kHistRecordFiguresAt = 24;
inline constexpr size_t kHistRecordFigures = 14;

std::string DayInfoBody(std::string_view user_id, std::string_view branch, std::string_view account);
std::string HistInfoBody(std::string_view user_id, std::string_view branch, std::string_view account,
                         std::string_view sdate, std::string_view edate);

// The results. A record count larger than the body holds is cut to the
// records that are there, and the count shown is the count of records
// written.
std::string ConvertDayInfo(const std::vector<uint8_t>& body);
std::string ConvertHistInfo(const std::vector<uint8_t>& body);

// The history range rules against today's date: the start not after the
// end, reaching back at most to the same day two months ago, spanning at
// most two months. The refusal, or nothing when the range is allowed.
// `months` (optional) receives the month numbers of start and end.
std::optional<std::string> HistRangeRefusal(std::string_view sdate, std::string_view edate,
                                            const platform::LocalTime& today,
                                            std::pair<int64_t, int64_t>* months = nullptr);

std::string FoGetDayInfo(QueryPorts& ports, const QuerySession& session, const Arg& branch, const Arg& account);
std::string FoGetHistInfo(QueryPorts& ports, const QuerySession& session, const Arg& branch, const Arg& account,
                          const Arg& sdate, const Arg& edate);

}  // namespace q6::queries
