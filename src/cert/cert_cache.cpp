// The cache's exported operations: registering a certificate, checking an
// account's certificate, announcing it to the server, replaying the
// registrations.
#include "cert/cert_cache.h"

#include <algorithm>
#include <cstdio>

#include "cert/sign_token.h"
#include "log/log.h"
#include "q6/texts.h"

namespace q6::cert {
namespace {

std::string Format(const char* format, const std::string& value) {
  int n = std::snprintf(nullptr, 0, format, value.c_str());
  std::string text(static_cast<size_t>(n > 0 ? n : 0), '\0');
  std::snprintf(text.data(), text.size() + 1, format, value.c_str());
  return text;
}

}  // namespace

CertCache::CertCache(platform::Clock& clock, OperationLog& log, Signer& signer, CertSession& session)
    : clock_(clock), log_(log), signer_(signer), session_(session) {}

CertCache::~CertCache() { StopWorker(); }

void CertCache::SetPreCa(int count) {
  platform::MutexLock lock(mutex_);
  pre_ca_ = static_cast<size_t>(std::max(count, 1));
}

void CertCache::SetRegistrationWaitMs(int64_t ms) {
  platform::MutexLock lock(mutex_);
  registration_wait_ms_ = ms;
}

void CertCache::SetTokenWaitMs(int64_t ms) {
  platform::MutexLock lock(mutex_);
  token_wait_ms_ = ms;
}

std::string CertCache::AddAccountCa(const std::string& branch, const std::string& acct,
                                    const std::string& userid, const std::string& capath,
                                    const std::string& pass) {
  log_.Write(kLogSettings, text::kCertLogAddAccCa, __LINE__, branch.c_str(), acct.c_str(), userid.c_str());
  if (userid.empty() || capath.empty() || pass.empty()) return text::kParameterLengthWrong;
  if (!session_.SessionStarted()) {
    // The signing library and its worker come with init_q6: no token could
    // ever be made, and a registration kept now would stand in the way of
    // the session's own.
    std::string result = Format(text::kCertRegistrationFailed, text::kNotLoggedIn);
    log_.Write(kLogError, text::kCertLogText, __LINE__, result.c_str());
    return result;
  }

  const std::string key = CacheKey(userid);
  EntryPtr entry;
  int64_t wait_ms;
  bool credentials_failed = false;
  {
    platform::MutexLock lock(mutex_);
    wait_ms = registration_wait_ms_;
    entry = FindLocked(key);
    if (entry && !entry->has_signed &&
        (entry->credentials.pfx_path != PfxPathOf(capath) || entry->credentials.password != pass)) {
      // Nothing has signed with the entry's credentials yet (the worker has
      // not come to them, or they are failing right now): the newer ones
      // replace them, so a mistyped password is put right at once.
      EmptyEntryLocked(*entry);
      entries_.erase(key);
      ForgetRegistrationsLocked(key);
      entry = nullptr;
    }
    if (!entry) {
      // An existing entry keeps its first credentials; a new one starts
      // with a clean record.
      if (std::optional<CaCredentials> credentials = MakeCredentials(key, capath, pass)) {
        entry = std::make_shared<Entry>(std::move(*credentials));
        entries_[key] = entry;
        errors_.erase(key);
      } else {
        credentials_failed = true;
      }
    }
  }
  // Logged outside the cache lock: no code holds it and the log lock at once.
  if (credentials_failed) {
    log_.Write(kLogError, text::kCertLogUserId, __LINE__, key.c_str());
    log_.Write(kLogError, text::kCertLogCaPath, __LINE__, capath.c_str());
    log_.Write(kLogError, text::kCertLogAddTwcaFailed, __LINE__);
  }
  log_.Write(kLogTrace, text::kCertLogWaiting, __LINE__, key.c_str());
  if (entry && !entry->ready.Wait(wait_ms)) log_.Write(kLogError, text::kCertLogWaitTimedOut, __LINE__);

  bool no_entry;
  std::optional<std::string> stored_error;
  {
    platform::MutexLock lock(mutex_);
    no_entry = !FindLocked(key);
    auto error = errors_.find(key);
    if (error != errors_.end()) stored_error = error->second;
  }
  std::string reason;
  if (no_entry) {
    reason = text::kCertIdMismatch;
    log_.Write(kLogError, text::kCertLogError, __LINE__, reason.c_str());
  }
  if (stored_error) {  // the signer's own reason wins
    reason = *stored_error;
    log_.Write(kLogError, text::kCertLogError, __LINE__, reason.c_str());
  }
  if (!reason.empty()) {
    std::string result = Format(text::kCertRegistrationFailed, reason);
    log_.Write(kLogError, text::kCertLogText, __LINE__, result.c_str());
    return result;
  }

  const std::optional<std::string> refused = Tr100040(key);
  {
    // Kept whatever the server said, as long as the credentials may sign: a
    // reconnection replays it and announces it again.
    platform::MutexLock lock(mutex_);
    if (FindLocked(key)) registrations_.emplace_back(branch, acct, userid, capath, pass);
  }
  if (refused) {
    // The server did not confirm the certificate (it refused it, or the
    // connection failed first), or there was no token to announce it with:
    // orders would be refused, so this is no success.
    std::string result = Format(text::kCertRegistrationFailed, *refused);
    log_.Write(kLogError, text::kCertLogText, __LINE__, result.c_str());
    return result;
  }
  std::string result = Format(text::kCertRegistered, key);
  log_.Write(kLogTrace, text::kCertLogText, __LINE__, result.c_str());
  return result;
}

std::string CertCache::VerifyCaPass(const std::string& branch, const std::string& acct) {
  log_.Write(kLogSettings, text::kCertLogVerifyCaPass, __LINE__, branch.c_str(), acct.c_str());
  std::optional<std::string> holder = session_.HolderIdOf(branch, acct);
  if (!holder) {
    log_.Write(kLogError, text::kCertLogText, __LINE__, text::kCertAccountNotListed);
    return text::kCertAccountNotListed;
  }
  const std::string key = CacheKey(*holder);
  {
    platform::MutexLock lock(mutex_);
    auto error = errors_.find(key);
    if (error != errors_.end()) return error->second;
    if (FindLocked(key)) return std::string();
  }
  log_.Write(kLogError, text::kCertLogText, __LINE__, text::kCertRegisterFirst);
  return text::kCertRegisterFirst;
}

std::optional<std::string> CertCache::Tr100040(const std::string& key) {
  // Only the login user's certificate is announced, and only once per
  // verified session.
  if (session_.CertVerified()) return std::nullopt;
  if (key != session_.LoginUserId()) return std::nullopt;
  TokenResult token = TakeSignToken(key);
  if (token.status == -1 || token.token.empty()) {
    // The credentials failed while we waited (their reason is stored), or no
    // token came in time: nothing to announce, and nothing to succeed with.
    platform::MutexLock lock(mutex_);
    auto error = errors_.find(key);
    if (error != errors_.end()) return error->second;
    return token.error.empty() ? std::string(text::kCertErrorCa) : token.error;
  }
  std::string body = RegistrationBody(token.token, key);
  log_.Write(kLogTrace, text::kCertLogTr100040Sent, __LINE__, key.c_str());
  std::string reply = session_.SendTr100040(key, body);
  if (reply == "OK") {
    log_.Write(kLogTrace, text::kCertLogCertificated, __LINE__, key.c_str());
    session_.SetCertVerified(true);
    return std::nullopt;
  }
  log_.Write(kLogError, text::kCertLogCertificationFailed, __LINE__, reply.c_str());
  session_.SetCertVerified(false);
  return reply;
}

void CertCache::ReplayRegistrations() {
  std::list<KeptRegistration> registrations;  // their passwords are wiped as it goes
  uint64_t session;
  {
    platform::MutexLock lock(mutex_);
    registrations.swap(registrations_);
    session = session_number_;
  }
  for (const KeptRegistration& r : registrations) {
    bool ended;
    {
      platform::MutexLock lock(mutex_);
      ended = session_number_ != session;
    }
    // A log_out meanwhile forgot the registrations: they must not come back.
    if (ended) break;
    AddAccountCa(r.listed.branch, r.listed.acct, r.listed.userid, r.listed.capath, r.pass.Text());
  }
}

void CertCache::ForgetRegistrationsLocked(const std::string& key) {
  // The list unlinks and destroys the forgotten nodes (wiping their
  // passwords); the others stay where they are.
  registrations_.remove_if([&](const KeptRegistration& r) { return CacheKey(r.listed.userid) == key; });
}

size_t CertCache::ReadyTokens(const std::string& key) {
  platform::MutexLock lock(mutex_);
  EntryPtr entry = FindLocked(key);
  return entry ? entry->queue.size() : 0;
}

bool CertCache::HasEntry(const std::string& key) {
  platform::MutexLock lock(mutex_);
  return FindLocked(key) != nullptr;
}

std::vector<CaRegistration> CertCache::Registrations() {
  platform::MutexLock lock(mutex_);
  std::vector<CaRegistration> listed;
  for (const KeptRegistration& r : registrations_) listed.push_back(r.listed);
  return listed;
}

}  // namespace q6::cert
