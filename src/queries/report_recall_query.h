// get_response: the day's reports recalled from the server (kTrReportRecall), as a
// five-digit count and 245-character records (see reports/report_recall.h).
#pragma once

#include <string>

#include "queries/query_ports.h"

namespace q6::queries {


std::string GetResponse(QueryPorts& ports, const QuerySession& session);

}  // namespace q6::queries
