/*
 * Maps each TR number to its handler. The table is a function-local static built on the first
 * call, and FindHandler returns null for a number not in it, so callers must check before calling.
 */
#include <map>

#include "sim/handlers/tr_handlers.h"

namespace q6sim {

TrHandler FindHandler(uint32_t tr) {
  static const std::map<uint32_t, TrHandler> kTable = {
      {kTrKeepAlive, HandleKeepAlive},       {kTrLogin, HandleLogin},
      {kTrLogout, HandleLogout},             {kTrRegistration, HandleRegistration},
      {kTrCertificate, HandleCertificate},   {kTrAccounts, HandleAccounts},
      {kTrVersion, HandleVersion},           {kTrStockOrder, HandleStockOrder},
      {kTrFoOrder, HandleFoOrder},           {kTrRecall, HandleRecall},
      {kTrFoOrderQuery, HandleFoOrderQuery}, {kTrReturnedOrders, HandleReturnedOrderQuery},
      {kTrUnsettled, HandleUnsettledQuery},  {kTrStockBalance, HandleStockBalanceQuery},
      {kTrStockProfit, HandleStockProfitQuery}, {kTrDayInfo, HandleDayInfo},
      {kTrHistoryInfo, HandleHistoryInfo},
  };
  auto it = kTable.find(tr);
  return it == kTable.end() ? nullptr : it->second;
}

}  // namespace q6sim
