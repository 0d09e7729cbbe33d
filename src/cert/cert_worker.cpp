// The certificate worker and the token queue: signing ahead of time, taking
// ready tokens, and starting and stopping the worker thread.
#include <algorithm>
#include <cstdio>

#include "cert/cert_cache.h"
#include "cert/sign_token.h"
#include "cert/worker_choice.h"
#include "log/log.h"
#include "q6/texts.h"

namespace q6::cert {
namespace {

// Each overload formats one number into at most 255 bytes; snprintf cuts any longer output.
std::string Format(const char* format, size_t value) {
  char text[256];
  std::snprintf(text, sizeof text, format, value);
  return text;
}
std::string Format(const char* format, int value) {
  char text[256];
  std::snprintf(text, sizeof text, format, value);
  return text;
}

}  // namespace

// Callers erase the entry from the map; a waiter woken here finds an empty queue and a different
// or missing map entry, and gets status 0 with no token.
void CertCache::EmptyEntryLocked(Entry& entry) {
  entry.queue.clear();
  entry.ready.Set();  // waiters wake and find no token
}

void CertCache::RemoveAllEntriesLocked() {
  for (auto& [key, entry] : entries_) EmptyEntryLocked(*entry);
  entries_.clear();
}

void CertCache::StartWorker() {
  platform::MutexLock lifecycle(lifecycle_mutex_);
  {
    platform::MutexLock lock(mutex_);
    if (worker_running_) {  // a new library: the old worker and its entries go first
      RemoveAllEntriesLocked();
      stop_requested_ = true;
    }
  }
  // Joined outside mutex_, because the worker takes mutex_ at every round to see stop_requested_
  // and would never end otherwise.
  worker_.Join();
  platform::MutexLock lock(mutex_);
  stop_requested_ = false;
  worker_running_ = true;
  worker_ = platform::Thread("q6-signer", [this] { WorkerLoop(); });
}

void CertCache::StopWorker() {
  platform::MutexLock lifecycle(lifecycle_mutex_);
  {
    platform::MutexLock lock(mutex_);
    RemoveAllEntriesLocked();
    stop_requested_ = true;
  }
  // The worker ends at its next round; a signing in progress finishes first.
  worker_.Join();
  platform::MutexLock lock(mutex_);
  worker_running_ = false;
}

// The swapped list is destroyed after the lock is released, which wipes the passwords; the
// session_number_ increment stops a ReplayRegistrations already running.
void CertCache::EndSession() {
  StopWorker();
  std::list<KeptRegistration> forgotten;  // destroyed (their passwords wiped) outside the lock
  {
    platform::MutexLock lock(mutex_);
    forgotten.swap(registrations_);
    ++session_number_;
  }
}

// Reads false as soon as a stop is requested, before the join.
bool CertCache::WorkerRunning() {
  platform::MutexLock lock(mutex_);
  return worker_running_ && !stop_requested_;
}

// Each round checks for a stop, then sleeps out any refill deferral, then signs one token or idles
// kIdlePollMs when nothing needs one.
void CertCache::WorkerLoop() {
  for (;;) {
    {
      platform::MutexLock lock(mutex_);
      if (stop_requested_) return;
    }
    if (const uint64_t defer_ms = RefillDeferralMs(); defer_ms > 0) {
      clock_.SleepMs(static_cast<uint32_t>(defer_ms));
      continue;
    }
    if (!SignNextToken()) clock_.SleepMs(kIdlePollMs);
  }
}

// With PRE_CA 10 the low-water mark is 5: if the last take was at tick 1000, now is 1001 and every
// queue holds at least 5, this returns 2. A queue of 4 returns 0. PRE_CA 1 gives 0, raised to 1.
uint64_t CertCache::RefillDeferralMs() {
  platform::MutexLock lock(mutex_);
  if (last_take_ms_ == 0) return 0;
  const uint64_t since = clock_.TickCount64() - last_take_ms_;
  if (since >= kRefillQuietMs) return 0;
  const size_t low_water = std::max<size_t>(1, pre_ca_ / 2);
  for (const auto& [key, entry] : entries_) {
    if (entry->queue.size() < low_water) return 0;
  }
  return kRefillQuietMs - since;
}

// The queue sizes are gathered in key order so the chosen index maps back to visited. The counter
// is bumped under the lock, so each signing for an entry gets its own number.
bool CertCache::SignNextToken() {
  EntryPtr entry;
  uint64_t counter = 0;
  {
    platform::MutexLock lock(mutex_);
    std::vector<size_t> queued;
    std::vector<EntryPtr> visited;
    for (auto& [key, e] : entries_) {
      queued.push_back(e->queue.size());
      visited.push_back(e);
    }
    std::optional<size_t> chosen = ChooseEntry(queued, pre_ca_);
    if (!chosen) return false;
    entry = visited[*chosen];
    counter = ++entry->counter;
  }
  // Read without the lock: the credentials never change, and the shared pointer keeps a removed
  // entry alive.
  const CaCredentials& credentials = entry->credentials;  // never changes
  std::string text = SignedText(credentials.user_id, clock_.TickCount64(), counter);
  std::string signature;
  int status = signer_.SignWithCredentials(credentials, text, &signature);
  StoreResult(entry, credentials.user_id, status, signature);
  return true;
}

void CertCache::StoreResult(const EntryPtr& entry, const std::string& key, int status,
                            const std::string& signature) {
  std::optional<std::string> token;
  std::string error;
  if (status != 0) {
    // A signer that gives no reason must not look like a usable certificate.
    error = signature.empty() ? Format(text::kCertSigningFailedCode, status) : signature;
  } else {
    token = BuildSignToken(signature, key);
    if (!token) error = Format(text::kCertSignatureTooLong, signature.size());
  }

  platform::MutexLock lock(mutex_);
  auto it = entries_.find(key);
  // Pointer identity, not the key, decides: an entry that AddAccountCa replaced with new
  // credentials has the same key but another pointer, and must not receive this result.
  bool current = it != entries_.end() && it->second == entry;
  if (token) {
    if (current) {
      entry->queue.push_back(std::move(*token));
      entry->has_signed = true;
      errors_.erase(key);
    }
  } else {
    // A newer entry for the key is not this failure's business.
    if (current || it == entries_.end()) errors_[key] = error;
    if (current) {
      entries_.erase(it);
      ForgetRegistrationsLocked(key);
    }
    // Set follows for both outcomes, so a waiter always wakes after an attempt.
    entry->queue.clear();
  }
  entry->ready.Set();
}

CertCache::EntryPtr CertCache::FindLocked(const std::string& key) {
  auto it = entries_.find(key);
  return it == entries_.end() ? nullptr : it->second;
}

TokenResult CertCache::PopTokenLocked(Entry& entry) {
  TokenResult result;
  result.status = 0;
  // The max keeps 0 meaning that no token was taken yet.
  last_take_ms_ = std::max<uint64_t>(clock_.TickCount64(), 1);
  result.token = std::move(entry.queue.front());
  entry.queue.pop_front();
  // Reset only when emptied, so later takers block until the next signing.
  if (entry.queue.empty()) entry.ready.ResetEvent();
  return result;
}

TokenResult CertCache::TakeSignToken(const std::string& key) {
  const TokenResult no_certificate{-1, std::string(), text::kCertErrorCa};
  if (key.empty()) return no_certificate;
  EntryPtr entry;
  int64_t wait_ms;
  {
    platform::MutexLock lock(mutex_);
    entry = FindLocked(key);
    if (!entry) return no_certificate;
    if (!entry->queue.empty()) return PopTokenLocked(*entry);
    // Reset under the lock so that a Set left from an earlier signing does not wake the wait at
    // once. A token stored after this point sets the event again.
    entry->ready.ResetEvent();
    wait_ms = token_wait_ms_;
  }
  // Bounded: another waiter may win each token, so wait again only until
  // the deadline.
  const uint64_t deadline = clock_.TickCount64() + static_cast<uint64_t>(std::max<int64_t>(wait_ms, 0));
  for (;;) {
    uint64_t now = clock_.TickCount64();
    bool woke = now < deadline && entry->ready.Wait(static_cast<int64_t>(deadline - now));
    {
      platform::MutexLock lock(mutex_);
      if (!entry->queue.empty()) return PopTokenLocked(*entry);
      if (FindLocked(key) != entry) return TokenResult{0, std::string(), std::string()};  // removed
      // Woken with an empty queue, which happens when another waiter won the token: wait again for
      // the time left before the deadline.
      if (woke) {
        entry->ready.ResetEvent();
        continue;
      }
    }
    log_.Write(kLogError, text::kCertLogTokenWaitTimedOut, __LINE__, key.c_str());
    return no_certificate;
  }
}

// An empty branch or account, or an account missing from the table, fails like a missing
// certificate.
TokenResult CertCache::TakeSignTokenForAccount(const std::string& branch, const std::string& acct) {
  if (branch.empty() || acct.empty()) return TokenResult{-1, std::string(), text::kCertErrorCa};
  std::optional<std::string> holder = session_.HolderIdOf(branch, acct);
  if (!holder) return TokenResult{-1, std::string(), text::kCertErrorCa};
  return TakeSignToken(CacheKey(*holder));
}

}  // namespace q6::cert
