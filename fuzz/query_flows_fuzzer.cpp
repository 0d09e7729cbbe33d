// Runs the query exports' flows over a scripted channel whose answers are
// arbitrary, no sockets: the first input byte chooses the flow, the second
// how long each answer is (the rest is cut into answers of that length,
// handed out one per request, each also as the binary body of its reply,
// as a kept-raw reply would be). A flow that asks again (the order pages)
// gets the next answer, then a plain text once the input is used up.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "queries/account_info.h"
#include "queries/order_query.h"
#include "queries/query_fakes.h"
#include "queries/report_recall_query.h"
#include "queries/stock_balance.h"
#include "queries/unsettled_query.h"

using namespace q6::queries;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 2) return 0;
  const uint8_t flow = data[0];
  const size_t length = static_cast<size_t>(data[1]) * 8 + 1;
  data += 2;
  size -= 2;
  testing::QueryRig rig;
  for (size_t at = 0; at < size; at += length) {
    const size_t n = length < size - at ? length : size - at;
    const std::string_view answer(reinterpret_cast<const char*>(data + at), n);
    // The reply text ends at its first zero byte, as the transport gives it.
    rig.channel.Answer(std::string(answer.substr(0, answer.find('\0'))),
                       std::vector<uint8_t>(data + at, data + at + n));
  }
  const std::string_view fo_branch = "F000000", fo_account = "7654321";
  switch (flow % 9) {
    case 0:
      (void)FoUnsettledQry(rig.ports, rig.session,
                           {"0000", "0010", "0000", "0000", "0", "", fo_branch, fo_account, "1", "2", "30"});
      break;
    case 1:
      (void)FoOrderQry2(rig.ports, rig.session,
                        {fo_branch, fo_account, "", "0", "0", "0", "1", "20260401", "20260413", "N", "SRC"});
      break;
    case 2:
      (void)FoOrderQry(rig.ports, rig.session,
                       {fo_branch, fo_account, "", "0", "0", "0", "1", "20260401", "20260413", "N", "SRC"});
      break;
    case 3:
      (void)FoReturnedOrderQry(rig.ports, rig.session, fo_branch, fo_account);
      break;
    case 4:
      (void)StockBalanceQry(rig.ports, rig.session,
                            {"0000", "0010", "0000", "0000", "1", "G", "9A95", "1234567", "30"});
      break;
    case 5:
      (void)StockBalanceSum(rig.ports, rig.session, {"9A95", "1234567", "A", "B"});
      break;
    case 6:
      (void)StockBalanceDetail(rig.ports, rig.session, {"9A95", "1234567", "2330", "1"});
      break;
    case 7:
      (void)(flow & 0x80 ? FoGetHistInfo(rig.ports, rig.session, fo_branch, fo_account, "20260401", "20260413")
                         : FoGetDayInfo(rig.ports, rig.session, fo_branch, fo_account));
      break;
    default:
      (void)GetResponse(rig.ports, rig.session);
      break;
  }
  return 0;
}
