// The certificate cache: per registered user, the credentials and a queue of
// pre-signed tokens that one worker thread keeps filled, so that an order
// only takes a ready token instead of signing while the customer waits.
//
// Texts in and out are code-page-950 bytes; results are returned as
// std::string (no fixed-size result buffer, so long signer texts come back
// whole).
//
// Threading: every method may be called from any thread. One mutex guards
// the entries, their counters and queues, the stored errors, the
// registrations and the worker flags. Nobody waits on an event, calls the
// signer or talks to the session while holding it.
//
// Refilling: a taken token is replaced, but not while orders are going out:
// the worker signs for an entry that still holds at least half its PRE_CA
// tokens (the low-water mark) only once no token has been taken for
// kRefillQuietMs, so that its signing (hundreds of microseconds of
// processor time) runs between orders instead of beside them. Below the
// mark, or with an empty queue, it signs without that wait, but only at its
// next round: nothing wakes the worker when a token is taken. While it
// defers it sleeps out the rest of kRefillQuietMs (at most 3 ms) and looks
// again; once every queue is full it sleeps kIdlePollMs (50 ms) between
// looks. A token taken while the worker idles is therefore noticed up to
// kIdlePollMs later (an order that found its queue empty waits that long
// plus a signing), and after the last order every entry holds PRE_CA
// tokens again within about kIdlePollMs + kRefillQuietMs plus the time to
// sign the tokens taken. Tokens are taken oldest first, so the deferral
// makes no token older: a token's age when it goes out (its text carries
// its signing tick) is the time since it was signed, which depends on how
// soon the PRE_CA orders before it come, and has no bound when orders stop
// (a token made at 10:00 may go out at 13:00), as without the deferral.
//
// Waiting: add_acc_ca waits at most registration_wait_ms (3000 ms) for the
// first token. TakeSignToken waits at most token_wait_ms (10 s) and then
// fails with "Error: CA": a worker that cannot keep up must not hang an
// order forever. Both waits are on the real clock (platform::Event); tests
// shorten them.
#pragma once

#include <cstdint>
#include <deque>
#include <list>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "cert/cert_session.h"
#include "cert/signer.h"
#include "core/wipe.h"
#include "log/log.h"
#include "platform/clock.h"
#include "platform/sync.h"
#include "platform/thread.h"

namespace q6::cert {

struct TokenResult {
  int status = -1;    // 0, or -1 with error "Error: CA"
  std::string token;  // may be empty with status 0 (the entry went away)
  std::string error;
};

// One successful add_acc_ca as listed: its arguments but the password.
struct CaRegistration {
  std::string branch;
  std::string acct;
  std::string userid;
  std::string capath;
};

// A password kept for a while: its whole storage is zeroed when it goes.
// Neither copied nor moved, so that no unwiped copy of it is left behind
// (a short one lives inside the string object, which a move copies).
class KeptPassword {
 public:
  explicit KeptPassword(const std::string& text) : text_(text) {}
  ~KeptPassword() { WipeText(text_); }
  KeptPassword(const KeptPassword&) = delete;
  KeptPassword& operator=(const KeptPassword&) = delete;
  const std::string& Text() const { return text_; }

 private:
  std::string text_;
};

class CertCache {
 public:
  static constexpr int kDefaultPreCa = 10;
  static constexpr int64_t kRegistrationWaitMs = 3000;
  static constexpr int64_t kTokenWaitMs = 10000;
  static constexpr uint32_t kIdlePollMs = 50;
  static constexpr uint64_t kRefillQuietMs = 3;

  // clock: ticks for the signed text and the worker's idle poll.
  CertCache(platform::Clock& clock, OperationLog& log, Signer& signer, CertSession& session);
  ~CertCache();  // stops and joins the worker
  CertCache(const CertCache&) = delete;
  CertCache& operator=(const CertCache&) = delete;

  // PRE_CA: tokens kept ready per entry. 0 or less counts as 1, so that a
  // token is always made and nobody waits for one that never comes.
  void SetPreCa(int count);
  void SetRegistrationWaitMs(int64_t ms);
  void SetTokenWaitMs(int64_t ms);

  // Starts the worker (stopping a running one first).
  void StartWorker();
  // Removes every entry (waking whoever waits for a token), asks the worker
  // to end and joins it: no worker runs once this returns. Stored errors and
  // registrations stay. Harmless when no worker runs.
  void StopWorker();
  bool WorkerRunning();

  // log_out: stops the worker (as StopWorker, whether or not a certificate
  // was confirmed) and forgets the registrations, zeroing their passwords,
  // so that no later session replays this user's certificate. Stored
  // signing errors stay.
  void EndSession();

  // The add_acc_ca export: registers the user's certificate and returns the
  // result text. Outside a session (before init_q6, after log_out) nothing
  // can sign, so every registration is refused at once and nothing is kept.
  // A user's entry keeps its first credentials once they have signed; until
  // then a registration with other credentials replaces them.
  std::string AddAccountCa(const std::string& branch, const std::string& acct,
                           const std::string& userid, const std::string& capath,
                           const std::string& pass);
  // The verify_ca_pass export: empty when the account's user has a usable
  // certificate, else the reason.
  std::string VerifyCaPass(const std::string& branch, const std::string& acct);

  // The next ready token of the entry, waiting for one when needed.
  TokenResult TakeSignToken(const std::string& key);
  TokenResult TakeSignTokenForAccount(const std::string& branch, const std::string& acct);

  // Announces the login user's certificate to the server, only while
  // CertVerified is clear; "OK" sets CertVerified, any other reply clears it.
  // The reply when one was sent and not answered "OK", or the reason when
  // no token could be had to send (the credentials failed meanwhile).
  std::optional<std::string> Tr100040(const std::string& key);

  // After a reconnection: runs add_acc_ca again for every registration, in
  // order; each success lists itself again.
  void ReplayRegistrations();

  // One round of the worker: chooses an entry, signs one token for it and
  // stores the token or the failure. False when every entry is full (or
  // there is none). The worker thread calls it in a loop; tests may call it
  // directly instead of starting the thread.
  bool SignNextToken();
  // How long the worker leaves the refill for now (0: it signs now): every
  // entry holds at least the low-water mark (half of PRE_CA, at least 1)
  // and a token was taken less than kRefillQuietMs ago.
  uint64_t RefillDeferralMs();

  // Diagnostics.
  size_t ReadyTokens(const std::string& key);
  bool HasEntry(const std::string& key);
  std::vector<CaRegistration> Registrations();

 private:
  // One successful add_acc_ca, its five arguments unchanged. Kept in a list
  // node of its own, which never moves, so its password is wiped exactly
  // once, when the registration goes.
  struct KeptRegistration {
    KeptRegistration(const std::string& branch, const std::string& acct, const std::string& userid,
                     const std::string& capath, const std::string& password)
        : listed{branch, acct, userid, capath}, pass(password) {}
    CaRegistration listed;
    KeptPassword pass;
  };

  struct Entry {
    explicit Entry(CaCredentials c) : credentials(std::move(c)) {}
    ~Entry() { WipeText(credentials.password); }
    CaCredentials credentials;  // never changed while the entry lives
    uint64_t counter = 0;           // incremented before each signing
    bool has_signed = false;        // a signing with these credentials succeeded
    std::deque<std::string> queue;  // ready tokens, oldest first
    platform::Event ready{platform::Event::Reset::kManual};  // set after each signing attempt
  };
  using EntryPtr = std::shared_ptr<Entry>;  // a waiter keeps a removed entry's event alive

  void WorkerLoop();
  EntryPtr FindLocked(const std::string& key);
  // Drops the entry, waking whoever waits for its tokens.
  static void EmptyEntryLocked(Entry& entry);
  // The key's credentials failed or were replaced: its registrations are
  // not replayed (their passwords are wiped).
  void ForgetRegistrationsLocked(const std::string& key);
  void RemoveAllEntriesLocked();
  TokenResult PopTokenLocked(Entry& entry);
  void StoreResult(const EntryPtr& entry, const std::string& key, int status, const std::string& signature);

  platform::Clock& clock_;
  OperationLog& log_;
  Signer& signer_;
  CertSession& session_;

  platform::Mutex lifecycle_mutex_;  // serialises StartWorker and StopWorker (held outside mutex_)

  platform::Mutex mutex_;  // guards everything below
  std::map<std::string, EntryPtr> entries_;  // by key; visiting order is key order
  // key -> text of the last failed signing. Cleared when add_acc_ca makes a
  // new entry for the key and when a signing for it succeeds, so an old
  // failure is never reported for a later, working registration.
  std::map<std::string, std::string> errors_;
  std::list<KeptRegistration> registrations_;
  uint64_t session_number_ = 0;  // counts EndSession calls; a replay stops when it changes
  size_t pre_ca_ = kDefaultPreCa;
  uint64_t last_take_ms_ = 0;  // the tick of the last token taken (0: none yet)
  int64_t registration_wait_ms_ = kRegistrationWaitMs;
  int64_t token_wait_ms_ = kTokenWaitMs;
  bool stop_requested_ = false;
  bool worker_running_ = false;  // a worker was started and not yet joined

  // Started by StartWorker, joined by StopWorker; ends when it sees
  // stop_requested_.
  platform::Thread worker_;
};

}  // namespace q6::cert
