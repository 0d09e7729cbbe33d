// Passwords must not outlive the session in memory the component gives
// back: after a login, a reconnection and log_out, no block freed on the
// way may still hold the login password, and after certificate
// registrations and log_out none may hold a certificate's password. This
// program replaces the allocation functions to look into every block freed
// on the test's own thread while the component runs there; each new block
// starts zeroed, so what a freed block holds was written during its own
// life. The in-process sandbox reads the login password too, and the
// certificate worker the certificate's, on their own threads, which are
// not watched. The session is driven step by step on this thread (no
// reconnect timer), so that the reconnection runs here as well.
#include <gtest/gtest.h>

#include <malloc.h>

#include <atomic>
#include <cstdlib>
#include <cstring>
#include <new>

#include "cert/cert_fakes.h"
#include "live_session_rig.h"
#include "q6.h"

namespace {

// 16 characters: the login sends at most that many.
constexpr char kSecret[] = "Zq8#vR2!mK7$wT4u";
// 15 characters: short enough to sit inside the string object itself,
// where a move leaves it behind (all but its first byte).
constexpr char kCaSecret[] = "Pw5@jN3&cX9%hL1";
// 20 characters: a string of its own on the heap.
constexpr char kLongCaSecret[] = "Gt6^bY0*eU8(sD2)fH4_";

thread_local bool watching = false;
std::atomic<int> unwiped_blocks{0};

bool HoldsSecret(void* block) {
  const size_t size = malloc_usable_size(block);
  // Either end of one, 8 bytes, is a copy worth finding.
  for (const char* secret : {kSecret, kCaSecret, kLongCaSecret}) {
    const size_t length = strlen(secret);
    if (memmem(block, size, secret, 8) != nullptr || memmem(block, size, secret + length - 8, 8) != nullptr) {
      return true;
    }
  }
  return false;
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

// Registrations kept, grown past their storage and forgotten at log_out,
// and an add_acc_ca refused outside a session: no copy of a certificate
// password is given back unwiped.
TEST(PasswordWipe, NoFreedBlockHoldsACertificatePasswordAfterLogOut) {
  unwiped_blocks = 0;
  FakeClock clock;
  OperationLog log{clock, [](const char*) {}};
  cert::FakeSigner signer;
  cert::FakeSession session;
  {
    cert::CertCache cache(clock, log, signer, session);
    Watch watch;
    cache.StartWorker();
    for (const char* user : {"A123456789", "B123456789", "C123456789", "D123456789", "E123456789"}) {
      const std::string capath = std::string("/certs/") + user;
      cache.AddAccountCa("9A95", "1234567", user, capath, kCaSecret);
    }
    std::string long_password = kLongCaSecret;  // the caller's own copy
    cache.AddAccountCa("9A95", "1234567", "F123456789", "/certs/F123456789", long_password);
    WipeText(long_password);
    ASSERT_EQ(cache.Registrations().size(), 6u);
    cache.EndSession();
    ASSERT_TRUE(cache.Registrations().empty());
    // The export, outside a session (nothing is registered).
    q6_free_result(add_acc_ca("9A95", "1234567", "A123456789", "/certs/A123456789", kLongCaSecret));
  }
  EXPECT_EQ(unwiped_blocks.load(), 0);
}

}  // namespace
}  // namespace q6::testing
