// fo_unsettled_qry: the unsettled futures and options positions of one
// account, the only query with a rate limit. The reply is a 208-byte head
// and records of 192 bytes; servers of an older release send records of
// 176 bytes, which are widened to 190 for the caller.
#pragma once

#include <string>
#include <string_view>

#include "queries/query_args.h"
#include "queries/query_ports.h"

namespace q6::queries {

inline constexpr size_t kUnsettledBodySize = 61;
inline constexpr size_t kUnsettledHead = 208;
inline constexpr size_t kUnsettledRecord = 192;
inline constexpr size_t kUnsettledOldRecord = 176;
// What an older record is followed by to make it 190 bytes.
inline constexpr std::string_view kUnsettledOldFiller = "00000000000000";

struct UnsettledArgs {
  Arg flag, leng, next, prev, gnbu, group_name, branch, acct, type1, type2, time_out;
};

// The 61-byte request body of a single-account query. The paging fields
// are taken as 4 bytes each (a shorter or missing one is blank-padded).
std::string UnsettledBody(const UnsettledArgs& args, std::string_view user_id);

// The reply for the caller: unchanged in the 192-byte form (also when its
// length fits both forms), widened from the 176-byte form, or the
// reply-length error text.
std::string ConvertUnsettledReply(std::string_view reply);

std::string FoUnsettledQry(QueryPorts& ports, const QuerySession& session, const UnsettledArgs& args);

}  // namespace q6::queries
