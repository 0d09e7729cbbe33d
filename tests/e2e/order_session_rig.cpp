/*
 * Builds the trading test session. TradingConfig gives the verifying sandbox its market prices,
 * UseComponentFolder lays out the component's install folder, and OrderSession starts the sandbox,
 * initializes, registers the certificate and clears the response store. WaitForReport drains the
 * store into `seen` and takes out the first match. The destructor dumps the component log on
 * failure, logs out, stops the sandbox and checks for protocol violations.
 */
#include "order_session_rig.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <utility>

#include "api/process.h"
#include "core/reply_text.h"
#include "live_session_rig.h"
#include "q6/texts.h"
#include "support/unique_name.h"
#include "support/wait_for.h"

namespace q6::testing {

q6sim::Config TradingConfig() {
  q6sim::Config config = VerifyingSandboxConfig();
  // Prices carry six decimal places: 600'000000 is a market of 600.
  config.prices["2330"] = 600'000000;
  config.prices["TXFA7"] = 17500'000000;
  config.prices["TXFA7/B7"] = 35'000000;
  config.prices["TXO17500L7"] = 120'500000;
  config.prices["TXO17500L7/TXO17600L7"] = 3'000000;
  return config;
}

std::string TakeResult(q6_result r) {
  // The copy uses the reported length, not a terminator, and the result is freed afterwards, so
  // `r` must not be used again.
  std::string s(reinterpret_cast<const char*>(r), q6_result_length(r));
  q6_free_result(r);
  return s;
}

void UseComponentFolder(TempFolder& folder, int order_port, const std::string& more_settings) {
  folder.Write("q6.ini", "[Server]\nAddress=127.0.0.1\nPort=" + std::to_string(order_port) +
                             "\nno_msgbox=1\nno_unsolicited=0\n" + more_settings);
  folder.Write("err_code.txt", "020000No such record\n");
  const std::string signer = "libVODoriredevoVAZ_e64.so";
  std::filesystem::create_symlink(std::string(Q6_SIGNER_FOLDER) + signer, folder.Path() + signer);
  TheProcess().session.dll_path = folder.Path();
  // The report event is named after the module handle.
  TheProcess().module_handle = ProcessTag();
}

OrderSession::OrderSession(q6sim::Config config) : sim_(std::move(config)) {
  std::string error;
  if (!sim_.Start(&error)) ADD_FAILURE() << "sandbox: " << error;
  // The folder needs the sandbox's order port, so the sandbox has to start first.
  UseComponentFolder(folder_, sim_.OrderPort(), "PRE_CA=10\n");
  char password[] = "pass1234";
  std::string init = TakeResult(init_q6(kUser, password));
  if (init != text::kInitSucceeded) ADD_FAILURE() << "init_q6: " << init;
  std::string registered = TakeResult(add_acc_ca(kStockBranch, kStockAccount, kUser,
                                                  (std::string(Q6_TEST_CERTS) + kUser).c_str(), "q6demo"));
  if (IsErrorReply(registered)) ADD_FAILURE() << "add_acc_ca: " << registered;
  if (!TheProcess().session.flags.Test(kCertVerified)) ADD_FAILURE() << "certificate not verified";
  // Reports produced during setup are thrown away, so later waits see only what the test itself
  // causes.
  DrainReports();
}

OrderSession::~OrderSession() {
  if (::testing::Test::HasFailure()) {
    // What the component saw, for the failure's report.
    TheProcess().log.WaitUntilWritten();
    // The log is CP950; only its last 80 lines, each cut to 300 characters, are shown as UTF-8.
    std::system(("iconv -f CP950 -t UTF-8 -c " + TheProcess().log.FilePath() + " | tail -n 80 | cut -c1-300").c_str());
  }
  log_out();
  sim_.Stop();
  ExpectNoProtocolViolations(sim_);
}

std::vector<std::string> OrderSession::DrainReports() {
  std::vector<std::string> records;
  char record[1024];
  while (check_response_buffer() == 1) {
    int n = fifo_response(record);
    // A record with a length of zero or less is skipped rather than kept.
    if (n > 0) records.emplace_back(record, static_cast<size_t>(n));
  }
  return records;
}

std::optional<std::string> OrderSession::WaitForReport(const std::string& prefix) {
  std::optional<std::string> found;
  WaitFor([&] {
    // Records that do not match stay in `seen` for a later call, as when two leg reports come in
    // one drain.
    for (std::string& r : DrainReports()) seen.push_back(std::move(r));
    auto it = std::find_if(seen.begin(), seen.end(),
                           [&](const std::string& r) { return r.compare(0, prefix.size(), prefix) == 0; });
    if (it == seen.end()) return false;
    found = std::move(*it);
    seen.erase(it);
    return true;
  });
  // If WaitFor gives up, `found` is still empty.
  return found;
}

}  // namespace q6::testing
