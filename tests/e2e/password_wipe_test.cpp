// The login password must not outlive the session in memory the component
// gives back: after a login, a reconnection and log_out, no block freed on
// the way may still hold it. This program replaces the allocation functions
// to look into every block freed on the test's own thread while the
// component runs there; each new block starts zeroed, so what a freed block
// holds was written during its own life. The in-process sandbox reads the
// password too, on its own threads, which are not watched. The session is
// driven step by step on this thread (no reconnect timer), so that the
// reconnection runs here as well.
#include <gtest/gtest.h>

#include <malloc.h>

#include <atomic>
#include <cstdlib>
#include <cstring>
#include <new>

#include "live_session_rig.h"

namespace {

// 16 characters: the login sends at most that many.
constexpr char kSecret[] = "Zq8#vR2!mK7$wT4u";

thread_local bool watching = false;
std::atomic<int> unwiped_blocks{0};

bool HoldsSecret(void* block) {
  const size_t size = malloc_usable_size(block);
  // Either half of it is a copy worth finding.
  return memmem(block, size, kSecret, 8) != nullptr || memmem(block, size, kSecret + 8, 8) != nullptr;
}

void* Allocate(size_t n) noexcept {
  void* block = std::malloc(n == 0 ? 1 : n);
  if (block != nullptr) std::memset(block, 0, malloc_usable_size(block));
  return block;
}

void* AllocateOrThrow(size_t n) {
  void* block = Allocate(n);
  if (block == nullptr) throw std::bad_alloc();
  return block;
}

void Release(void* block) noexcept {
  if (block != nullptr && watching && HoldsSecret(block)) unwiped_blocks.fetch_add(1);
  std::free(block);
}

// Watches this thread's frees for its lifetime.
struct Watch {
  Watch() { watching = true; }
  ~Watch() { watching = false; }
};

}  // namespace

void* operator new(size_t n) { return AllocateOrThrow(n); }
void* operator new[](size_t n) { return AllocateOrThrow(n); }
void* operator new(size_t n, const std::nothrow_t&) noexcept { return Allocate(n); }
void* operator new[](size_t n, const std::nothrow_t&) noexcept { return Allocate(n); }
void operator delete(void* p) noexcept { Release(p); }
void operator delete[](void* p) noexcept { Release(p); }
void operator delete(void* p, size_t) noexcept { Release(p); }
void operator delete[](void* p, size_t) noexcept { Release(p); }
void operator delete(void* p, const std::nothrow_t&) noexcept { Release(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { Release(p); }

namespace q6::testing {
namespace {

TEST(PasswordWipe, NoFreedBlockHoldsTheLoginPasswordAfterLogOut) {
  q6sim::Config config = SandboxConfig();
  config.users[0].password = kSecret;
  LiveSession live(config);
  {
    Watch watch;
    live.state.stored_password.Store(kSecret);  // as init_q6 keeps it
    ASSERT_EQ(live.connection.Open(), 0);
    ASSERT_EQ(live.session.CheckVersion(), 1);
    char password[sizeof kSecret];
    std::memcpy(password, kSecret, sizeof kSecret);
    ASSERT_EQ(live.session.Login(password), 0);
    std::memset(password, 0, sizeof password);

    // The connection is lost in a session with a certificate: the
    // reconnection logs in again with the kept password.
    live.state.flags.Set(kInitialized | kCertVerified);
    live.connection.Close();
    ASSERT_EQ(live.session.Reconnect(), 0);
    ASSERT_TRUE(live.state.flags.Test(kConnected));

    live.session.LogOut();
  }
  EXPECT_TRUE(live.state.stored_password.Empty());
  EXPECT_EQ(unwiped_blocks.load(), 0);
}

}  // namespace
}  // namespace q6::testing
