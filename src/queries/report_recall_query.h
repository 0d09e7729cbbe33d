// get_response: the day's reports recalled from the server (TR 12415), as a
// five-digit count and 245-character records (see reports/report_recall.h).
#pragma once

#include <string>

#include "queries/query_ports.h"

namespace q6::queries {

inline constexpr uint32_t kReportRecallTr = 12415;

std::string GetResponse(QueryPorts& ports, const QuerySession& session);

}  // namespace q6::queries
