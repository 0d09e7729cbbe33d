// Whole sessions through q6x64.dll as a host program loads it (a signed
// order and a query among the steps), against the sandbox server running
// natively on loopback.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "dll_host.h"
#include "q6/texts.h"

namespace q6::testing {
namespace {

using Text0 = BSTR (*)();
using InitFn = BSTR (*)(const char*, char*);
using AddCaFn = BSTR (*)(const char*, const char*, const char*, const char*, const char*);
using VerifyFn = BSTR (*)(const char*, const char*);
using IntFn = int (*)();
using FifoFn = int (*)(char*);
using StockOrderFn = BSTR (*)(const char*, const char*, const char*, const char*, const char*,
                              const char*, const char*, const char*, const char*);
using BalanceFn = BSTR (*)(const char*, const char*, const char*, const char*, const char*,
                           const char*, const char*, const char*, const char*);

constexpr char kUser[] = "DEMO000001";

// Waits on the report event through a handle of its own, as a second
// program would: opened by the name the component gives.
class ReportWaiter {
 public:
  explicit ReportWaiter(const std::string& name)
      : thread_([this, name] {
          HANDLE event = OpenEventA(SYNCHRONIZE, FALSE, name.c_str());
          if (event == nullptr) return;
          opened_ = true;
          woken_ = WaitForSingleObject(event, 10000) == WAIT_OBJECT_0;
          CloseHandle(event);
        }) {}
  bool Woken() {
    thread_.join();
    return opened_ && woken_;
  }

 private:
  std::atomic<bool> opened_{false};
  std::atomic<bool> woken_{false};
  std::thread thread_;
};

TEST(DllSession, WholeSessionThroughTheLoadedDll) {
  const SandboxPorts ports = ReadSandboxPorts();
  ASSERT_NE(ports.order, 0);
  ComponentFolder folder("session", ports.order);
  HMODULE dll = folder.Load();
  ASSERT_NE(dll, nullptr);

  // The version comes from the DLL's version resource (1.0.1.0).
  EXPECT_NE(Take(Export<Text0>(dll, "show_version")()).find(": 10010 "), std::string::npos);

  char password[] = "demo1234";
  EXPECT_EQ(Take(Export<InitFn>(dll, "init_q6")(kUser, password)), text::kInitSucceeded);
  std::string registered = Take(Export<AddCaFn>(dll, "add_acc_ca")(
      "9A95", "1234567", kUser, (std::string(Q6_CERTS) + kUser).c_str(), "q6demo"));
  EXPECT_EQ(registered.find("Error"), std::string::npos) << registered;
  EXPECT_EQ(Take(Export<VerifyFn>(dll, "verify_ca_pass")("9A95", "1234567")), "");

  // A signed stock order: the sandbox acknowledges it and books it under the
  // sequence and number the acknowledgement carries, working below the
  // market price (and within the day's limits of the demo settings).
  const std::string ack = Take(Export<StockOrderFn>(dll, "stock_order2")(
      "B", "9A95", "1234567", "2330", "00", "550", "1", " ", "ROD"));
  ASSERT_EQ(ack.size(), 149u) << ack;
  EXPECT_EQ(ack.substr(0, 2), "01");
  const std::string booked = Steer(ports.control, "orders");
  EXPECT_NE(booked.find(" | " + ack.substr(38, 6) + " " + ack.substr(66, 5) + " " + kUser),
            std::string::npos) << booked;
  EXPECT_NE(booked.find(": working"), std::string::npos) << booked;

  // A query: the stock the demo account holds, one record after the head.
  const std::string balance = Take(Export<BalanceFn>(dll, "stock_balance_qry")(
      "0000", "0010", "0000", "0000", "0", "", "9A95", "1234567", "30"));
  ASSERT_EQ(balance.size(), 58u + 4u + 49u) << balance;
  EXPECT_EQ(balance.substr(58, 24), "00019A95   12345672330  ");

  // A pushed report wakes a second opener of the named event.
  const std::string event_name = Take(Export<Text0>(dll, "get_response_evtname")());
  EXPECT_EQ(event_name.rfind("Global\\q6rsp", 0), 0u) << event_name;
  {
    ReportWaiter waiter(event_name);
    EXPECT_EQ(Steer(ports.control, std::string("push ") + kUser + " 9501through the dll").rfind("OK", 0), 0u);
    EXPECT_TRUE(waiter.Woken());
  }
  EXPECT_EQ(Export<IntFn>(dll, "check_response_buffer")(), 1);
  char record[247] = {};
  EXPECT_EQ(Export<FifoFn>(dll, "fifo_response")(record), 246);
  EXPECT_EQ(std::string(record, 19), "9501through the dll");

  // The server drops the connection; the component reconnects by itself and
  // reports arrive again.
  EXPECT_EQ(Steer(ports.control, std::string("drop ") + kUser).rfind("OK", 0), 0u);
  bool delivered = false;
  const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(40);
  while (!delivered && std::chrono::steady_clock::now() < limit) {
    Sleep(200);
    if (Steer(ports.control, std::string("push ") + kUser + " 9601after reconnecting").rfind("OK", 0) == 0) {
      HANDLE event = OpenEventA(SYNCHRONIZE, FALSE, event_name.c_str());
      delivered = event != nullptr && WaitForSingleObject(event, 5000) == WAIT_OBJECT_0;
      if (event) CloseHandle(event);
    }
  }
  EXPECT_TRUE(delivered);

  EXPECT_EQ(Export<IntFn>(dll, "log_out")(), 0);
  // FreeLibrary returns at once. The operation log's writer thread lives as
  // long as the process, and holds the DLL loaded: a later LoadLibrary finds
  // the same component, ready for a new session.
  const auto start = std::chrono::steady_clock::now();
  FreeLibrary(dll);
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(2));
  HMODULE again = folder.Load();
  ASSERT_NE(again, nullptr);
  EXPECT_EQ(Take(Export<Text0>(again, "show_list2")()), "");
  FreeLibrary(again);
}

TEST(DllSession, FreeLibraryWhileItsThreadsRunReturnsAtOnce) {
  const SandboxPorts ports = ReadSandboxPorts();
  ASSERT_NE(ports.order, 0);
  ComponentFolder folder("unload", ports.order);
  HMODULE dll = folder.Load();
  ASSERT_NE(dll, nullptr);
  char password[] = "demo1234";
  ASSERT_EQ(Take(Export<InitFn>(dll, "init_q6")(kUser, password)), text::kInitSucceeded);

  const auto start = std::chrono::steady_clock::now();
  FreeLibrary(dll);
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(2));
  // The running threads keep the module mapped; the process then ends with
  // them still running, which must not hang either (the test's time limit).
  EXPECT_NE(GetModuleHandleA("q6x64.dll"), nullptr);
}

}  // namespace
}  // namespace q6::testing
