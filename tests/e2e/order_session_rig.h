// A session through the C exports against a strict, verifying sandbox that
// trades: logged in, the certificate registered and verified, reports asked
// for. The order end-to-end tests place their orders through the exports
// and read the acknowledgements and the response store.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "q6.h"
#include "sim/sim_server.h"
#include "support/temp_folder.h"

namespace q6::testing {

inline constexpr char kStockBranch[] = "9A95";
inline constexpr char kStockAccount[] = "1234567";
inline constexpr char kFuturesBranch[] = "F000000";
inline constexpr char kFuturesAccount[] = "7654321";

// The bytes of a result string; frees it.
std::string TakeResult(q6_result r);

// Lays out `folder` as a customer installs the component, for a server on
// 127.0.0.1:order_port (q6.ini, with `more_settings` lines after the
// server's; err_code.txt; the signing library), and points the process at
// it with a report event of this test program's own (other test programs
// may run at the same time).
void UseComponentFolder(TempFolder& folder, int order_port, const std::string& more_settings = "");

// The verifying sandbox with market prices for the orders the tests place.
q6sim::Config TradingConfig();

class OrderSession {
 public:
  explicit OrderSession(q6sim::Config config = TradingConfig());
  ~OrderSession();  // logs out, stops the sandbox and fails on any protocol violation

  q6sim::Server& sim() { return sim_; }
  // Every record now in the response store, oldest first (taken out).
  std::vector<std::string> DrainReports();
  // The first report that starts with `prefix` (reply code and record
  // type), waiting up to 5 s for it; it is removed from `seen`, where every
  // other report taken from the store stays.
  std::optional<std::string> WaitForReport(const std::string& prefix);

  std::vector<std::string> seen;

 private:
  q6sim::Server sim_;
  TempFolder folder_;
};

}  // namespace q6::testing
