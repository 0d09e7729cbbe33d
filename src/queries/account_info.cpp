/*
 * Builds the request bodies of the futures/options day and history information queries, checks
 * their arguments and the history date range, sends them, and turns the binary replies into
 * fixed-width text. FoGetDayInfo and FoGetHistInfo follow the same path: BeginQuery, a log line,
 * length checks (plus the range check for history), the account check against ports.accounts, then
 * SendQuery. The raw body is then taken from ports.channel by the reply's handle and handed to
 * ConvertDayInfo or ConvertHistInfo. The converters read only inside the body and write
 * kMissingFigure for any figure the body does not reach.
 */
#include "queries/account_info.h"

#include <algorithm>
#include <cstdio>

#include "core/reply_text.h"
#include "q6/texts.h"
#include "queries/fixed_text.h"
#include "queries/money_figures.h"
#include "queries/query_steps.h"

namespace q6::queries {
namespace {

constexpr QueryExport kDayInfo{"fo_get_day_info", net::kTrFoDayInfo, "TR_FO_HIST_INFO"};
constexpr QueryExport kHistInfo{"fo_get_hist_info", net::kTrFoHistory, "TR_FO_GET_HIST_INFO"};

// The figure at `at`, or the missing figure when the body ends before it.
std::string FigureAt(const std::vector<uint8_t>& body, size_t at) {
  // A figure must fit whole: with a 30-byte body, a figure at 24 would need bytes up to 32, so the
  // missing figure is written instead.
  if (at + kDoubleSize > body.size()) return std::string(kMissingFigure);
  return Figure(BigEndianDouble(body.data() + at));
}

// How many whole records of `width` bytes lie from `at` on, at most `count`.
size_t RecordsThere(const std::vector<uint8_t>& body, size_t at, size_t width, uint64_t count) {
  // Example: a 1080-byte body from 24 with 264-byte records holds (1080 - 24) / 264 = 4 records,
  // so a count of 10 becomes 4. A body shorter than `at` holds none.
  const size_t there = body.size() > at ? (body.size() - at) / width : 0;
  return static_cast<size_t>(std::min<uint64_t>(count, there));
}

// Bytes from `at` up to the first zero byte, at most `width` of them.
std::string TextUpToZero(const std::vector<uint8_t>& body, size_t at, size_t width) {
  std::string out;
  // Stops at the first zero byte, at `width` bytes or at the end of the body, whichever comes
  // first.
  for (size_t i = at; i < std::min(body.size(), at + width) && body[i] != 0; ++i) out += static_cast<char>(body[i]);
  return out;
}

struct YearMonthDay {
  // Example: 20240513 gives 2024 x 12 + 5 = 24293 and day 13, so months can be subtracted across
  // years.
  int64_t month_number;  // year x 12 + month
  int64_t day;
};

YearMonthDay ReadDate(std::string_view date) {
  // The date is read as YYYYMMDD by position.
  return {LeadingInteger(date.substr(0, 4)) * 12 + LeadingInteger(date.substr(4, 2)),
          LeadingInteger(date.substr(6, 2))};
}

// The raw body of the reply, or the reply text when it has none.
std::string Convert(QueryPorts& ports, const Exchange& reply, std::string (*convert)(const std::vector<uint8_t>&)) {
  // The raw body is asked for before the error check, so it is taken whether or not the reply is
  // an error.
  std::optional<std::vector<uint8_t>> body = ports.channel.TakeRawReply(reply.handle);
  // An error reply or a reply without a raw body gives the reply text unchanged.
  if (IsErrorReply(reply.text) || !body) return reply.text;
  return convert(*body);
}

}  // namespace

std::string DayInfoBody(std::string_view user_id, std::string_view branch, std::string_view account) {
  // The user id goes in at its own length (Whole), so every later field moves with it; the
  // remaining fields are fixed width.
  return FixedText().Whole(user_id).Field("O", 1).Field("", 16).Field("F", 1).Field(branch, 7).Field(account, 7).str();
}

std::string HistInfoBody(std::string_view user_id, std::string_view branch, std::string_view account,
                         std::string_view sdate, std::string_view edate) {
  // Every field here is fixed width, the user id included, so the body is always 77 bytes.
  return FixedText()
      .Field("0000", 4)
      .Field("0004", 4)
      .Field("00000000", 8)
      .Field(user_id, 10)
      .Field("0", 1)
      .Field("", 16)
      .Field("F", 1)
      .Field(branch, 7)
      .Field(account, 7)
      .Field(sdate, 8)
      .Field(edate, 8)
      .Field("NTD", 3)
      .str();
}

std::string ConvertDayInfo(const std::vector<uint8_t>& body) {
  int64_t count = 0;
  // The count is a signed 32-bit big-endian integer; a body too short to hold it counts as 0
  // records.
  if (body.size() >= kDayInfoCountAt + 4) {
    const uint8_t* c = body.data() + kDayInfoCountAt;
    count = static_cast<int32_t>(uint32_t{c[0]} << 24 | uint32_t{c[1]} << 16 | uint32_t{c[2]} << 8 | c[3]);
  }
  // Only a body of exactly kDayInfoLongBody bytes is the long form; 1079 or 1081 bytes are read as
  // short records.
  const bool long_form = body.size() == kDayInfoLongBody;
  const size_t figures = long_form ? kDayInfoLongFigures : kDayInfoShortFigures;
  const size_t width = figures * kDoubleSize;
  // A negative count is clamped to 0 before the cut to the records the body holds.
  const size_t records = RecordsThere(body, kDayInfoRecordsAt, width, static_cast<uint64_t>(std::max<int64_t>(count, 0)));

  std::string out = TextUpToZero(body, 0, kDayInfoHeadText);
  char shown[16];
  // The number of records actually written, at least four digits.
  std::snprintf(shown, sizeof shown, "%04d", static_cast<int>(records));
  out += shown;
  out.reserve(out.size() + records * kDayInfoLongFigures * kFigureWidth);
  for (size_t r = 0; r < records; ++r) {
    const size_t at = kDayInfoRecordsAt + r * width;
    for (size_t f = 0; f < figures; ++f) out += FigureAt(body, at + f * kDoubleSize);
    // Short records get the 5 missing figures, so every record in the text is 33 figures wide.
    for (size_t f = figures; f < kDayInfoLongFigures; ++f) out += kMissingFigure;
  }
  return out;
}

std::string ConvertHistInfo(const std::vector<uint8_t>& body) {
  std::string out;
  // The summary figures come first; those beyond the body's end come out as missing figures.
  for (size_t f = 0; f < kHistSummaryFigures; ++f) out += FigureAt(body, kHistSummaryAt + f * kDoubleSize);
  uint64_t count = 0;
  bool leading = true;  // leading blanks count as zero bytes
  // Big-endian over bytes 72 to 75 (fewer if the body ends sooner). Only blanks before the first
  // other byte count as zero: blank, blank, 0x01, 0x02 gives 258, while a blank after a non-blank
  // byte counts as 0x20.
  for (size_t i = kHistCountAt; i < std::min(body.size(), kHistCountAt + 4); ++i) {
    leading = leading && body[i] == ' ';
    count = count << 8 | (leading ? 0 : body[i]);
  }
  const size_t records = RecordsThere(body, kHistRecordsAt, kHistRecord, count);
  char shown[24];
  // The precision in "%.4zu" pads the number with zeros to at least four digits.
  std::snprintf(shown, sizeof shown, "%.4zu", records);
  out += shown;
  for (size_t r = 0; r < records; ++r) {
    const size_t at = kHistRecordsAt + r * kHistRecord;
    // Each record: its text up to the first zero byte, then 14 figures starting at byte 24 of the
    // record.
    out += TextUpToZero(body, at, kHistRecordText);
    for (size_t f = 0; f < kHistRecordFigures; ++f) out += FigureAt(body, at + kHistRecordFiguresAt + f * kDoubleSize);
  }
  return out;
}

std::optional<std::string> HistRangeRefusal(std::string_view sdate, std::string_view edate,
                                            const platform::LocalTime& today, std::pair<int64_t, int64_t>* months) {
  const YearMonthDay start = ReadDate(sdate);
  const YearMonthDay end = ReadDate(edate);
  const int64_t now = int64_t{today.year} * 12 + today.month;
  // The month numbers are stored before any check, so the caller can log them even when the range
  // is refused.
  if (months) *months = {start.month_number, end.month_number};
  if ((end.month_number == start.month_number && end.day < start.day) || end.month_number < start.month_number) {
    return std::string(text::kQueryStartAfterEnd);
  }
  // Example, today 2024-05-10: a start of 20240309 is refused (two months back and 10 > 9),
  // 20240310 is allowed; a span of two months is refused only when the end day passes the start
  // day.
  if ((now - start.month_number == 2 && today.day > start.day) ||
      (end.month_number - start.month_number == 2 && end.day > start.day) || now - start.month_number > 2 ||
      now - end.month_number > 2) {
    return std::string(text::kQueryOnlyTwoMonths);
  }
  return std::nullopt;
}

std::string FoGetDayInfo(QueryPorts& ports, const QuerySession& session, const Arg& branch, const Arg& account) {
  // A refusal from BeginQuery is the whole result; nothing is logged or sent.
  if (auto refusal = BeginQuery(ports, session, kDayInfo)) return *refusal;
  LogLine(ports.log, kLogCalls, text::kQueryLogDayInfoArgs, "q6", __LINE__, Shown(branch).c_str(),
          Shown(account).c_str());
  if (!HasLength(branch, 7) || !HasLength(account, 7)) return text::kQueryLengthWrong;
  if (!ports.accounts.Contains(*branch, *account)) return text::kQueryAccountUnknown;
  Exchange reply = SendQuery(ports, kDayInfo, DayInfoBody(session.user_id, *branch, *account));
  // When the query was not sent, its text is returned as it is.
  if (!reply.sent) return reply.text;
  return Convert(ports, reply, ConvertDayInfo);
}

std::string FoGetHistInfo(QueryPorts& ports, const QuerySession& session, const Arg& branch, const Arg& account,
                          const Arg& sdate, const Arg& edate) {
  if (auto refusal = BeginQuery(ports, session, kHistInfo)) return *refusal;
  LogLine(ports.log, kLogCalls, text::kQueryLogHistInfoArgs, "q6", __LINE__, Shown(branch).c_str(),
          Shown(account).c_str(), Shown(sdate).c_str(), Shown(edate).c_str());
  if (!HasLength(branch, 7) || !HasLength(account, 7) || !HasLength(sdate, 8) || !HasLength(edate, 8)) {
    return text::kQueryLengthWrong;
  }
  std::pair<int64_t, int64_t> months;
  std::optional<std::string> refusal = HistRangeRefusal(*sdate, *edate, ports.clock.Now(), &months);
  // Logged before the refusal is returned, so refused ranges show up in the trace too.
  LogLine(ports.log, kLogTrace, text::kQueryLogHistMonths, __LINE__, static_cast<int>(months.first),
          static_cast<int>(months.second));
  if (refusal) return *refusal;
  // The account is checked only after the range, so a bad range is refused first.
  if (!ports.accounts.Contains(*branch, *account)) return text::kQueryAccountUnknown;
  Exchange reply = SendQuery(ports, kHistInfo, HistInfoBody(session.user_id, *branch, *account, *sdate, *edate));
  if (!reply.sent) return reply.text;
  return Convert(ports, reply, ConvertHistInfo);
}

}  // namespace q6::queries
