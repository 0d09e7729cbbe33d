// The request codes (TR) the sandbox serves, each declared once here.
#pragma once

#include <cstdint>

namespace q6sim {

// Each value is compared with FrameHeader::tr, the big-endian number at header offset 12, so it
// must equal the client's code exactly.
inline constexpr uint32_t kTrKeepAlive = 2;
inline constexpr uint32_t kTrLogin = 20000;
inline constexpr uint32_t kTrLogout = 20001;
inline constexpr uint32_t kTrRecall = 12415;
inline constexpr uint32_t kTrFoOrderQuery = 16208;
inline constexpr uint32_t kTrDayInfo = 41020;
inline constexpr uint32_t kTrUnsettled = 42011;
inline constexpr uint32_t kTrStockProfit = 100151;
inline constexpr uint32_t kTrReturnedOrders = 123999;
inline constexpr uint32_t kTrStockBalance = 132011;
inline constexpr uint32_t kTrHistoryInfo = 171030;
// The values are not in numeric order and none repeats, so a new code needs a value not used here.
inline constexpr uint32_t kTrStockOrder = 40001;
inline constexpr uint32_t kTrFoOrder = 40005;
inline constexpr uint32_t kTrRegistration = 50002;
inline constexpr uint32_t kTrCertificate = 100040;
inline constexpr uint32_t kTrAccounts = 100135;
inline constexpr uint32_t kTrVersion = 100138;
inline constexpr uint32_t kTrExam = 100134;  // on the test port

}  // namespace q6sim
