// The report event as another program sees it: opened by name with
// OpenEventA and woken by the component's Set.
#include <gtest/gtest.h>
#include <windows.h>

#include <atomic>
#include <thread>

#include "platform/sync.h"

namespace q6::platform {
namespace {

TEST(NamedEvent, AnotherOpenerIsWokenOncePerSet) {
  const std::string name = "Global\\q6rspT" + std::to_string(GetCurrentProcessId());
  std::unique_ptr<NamedEvent> event = NamedEvent::OpenOrCreate(name);
  ASSERT_TRUE(event);
  std::atomic<int> outcome{-1};
  std::thread other([&] {
    HANDLE opened = OpenEventA(SYNCHRONIZE, FALSE, name.c_str());
    if (opened == nullptr) {
      outcome = -2;
      return;
    }
    outcome = WaitForSingleObject(opened, 10000) == WAIT_OBJECT_0 ? 1 : 0;
    CloseHandle(opened);
  });
  event->Set();
  other.join();
  EXPECT_EQ(outcome, 1);
  EXPECT_FALSE(event->Wait(0));  // auto-reset: the other opener took the wake

  // Opening the name again gives the same event.
  std::unique_ptr<NamedEvent> again = NamedEvent::OpenOrCreate(name);
  ASSERT_TRUE(again);
  again->Set();
  EXPECT_TRUE(event->Wait(0));
}

}  // namespace
}  // namespace q6::platform
