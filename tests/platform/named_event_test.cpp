// POSIX implementation details (named semaphores, iconv).
#ifndef _WIN32
#include <fcntl.h>
#include <semaphore.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <string>

#include "platform/sync.h"

namespace q6::platform {
namespace {

std::string UniqueName(const char* what) {
  return std::string("Global\\q6test_") + what + "_" + std::to_string(getpid());
}

bool NameExists(const std::string& name) {
  void* handle = sem_open(NativeEventName(name).c_str(), 0);
  if (handle == SEM_FAILED) return false;
  sem_close(static_cast<sem_t*>(handle));
  return true;
}

TEST(NamedEvent, NameLastsWhileLoadedAndIsRemovedAtUnloadWhileHandlesKeepWorking) {
  const std::string name = UniqueName("created");
  std::unique_ptr<NamedEvent> event = NamedEvent::OpenOrCreate(name);
  ASSERT_NE(event, nullptr);
  EXPECT_TRUE(NameExists(name));  // another process can open it while we live
  void* client = event->DuplicateHandle();
  ASSERT_NE(client, nullptr);

  RemoveNamedEvent(name);
  EXPECT_FALSE(NameExists(name));
  event->Set();
  EXPECT_TRUE(WaitNamedEventHandle(client, 0));  // the client's handle still works
  CloseNamedEventHandle(client);
  RemoveNamedEvent(name);  // a second removal is harmless
}

TEST(NamedEvent, AnotherProcesssEventIsNotRemoved) {
  const std::string name = UniqueName("foreign");
  const std::string native = NativeEventName(name);
  sem_t* foreign = sem_open(native.c_str(), O_CREAT | O_EXCL, 0666, 0);  // as its creator would
  ASSERT_NE(foreign, SEM_FAILED);
  std::unique_ptr<NamedEvent> event = NamedEvent::OpenOrCreate(name);
  ASSERT_NE(event, nullptr);
  event->Set();
  EXPECT_EQ(sem_trywait(foreign), 0);  // one event shared by both

  RemoveNamedEvent(name);
  EXPECT_TRUE(NameExists(name));
  sem_close(foreign);
  sem_unlink(native.c_str());
}

}  // namespace
}  // namespace q6::platform

#endif  // _WIN32
