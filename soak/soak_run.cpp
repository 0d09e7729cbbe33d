#include "soak/soak_run.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <random>
#include <set>
#include <unordered_map>
#include <thread>
#include <unistd.h>

#include "platform/codepage.h"
#include "platform/sync.h"
#include "q6/texts.h"
#include "soak/customer_library.h"
#include "soak/process_usage.h"
#include "soak/sandbox_process.h"

namespace q6soak {

namespace {

using Clock = std::chrono::steady_clock;
namespace fs = std::filesystem;

constexpr char kUser[] = "A123456789";
constexpr char kPassword[] = "pass1234";
constexpr char kCertPassword[] = "q6demo";
constexpr char kStock[] = "2330";
constexpr char kPrice[] = "600";  // the sandbox's price: every order fills and gets a report
struct Account {
  const char* branch;
  const char* number;
};
constexpr Account kAccounts[] = {{"9A95", "1234567"}, {"9A95", "2345678"}};

// An order call answers within the echo wait (30 s); a reconnection made on
// the way adds its own connection and login.
constexpr int64_t kCallLimitMs = 35000;
// Refusals made before anything is sent (reconnection under way) are tried
// again, as a trading program would, for at most this long.
constexpr int64_t kRetryForMs = 20000;
constexpr int kRetryPauseMs = 50;
constexpr int64_t kSessionGoneMs = 5000;

// Stock acknowledgement (149 bytes): reply code, order sequence, order
// number, status, message.
constexpr size_t kAckSize = 149;
constexpr size_t kAckSequence = 38, kAckNumber = 66, kAckStatus = 85, kAckMessage = 87;
// Recalled report (245 bytes): order number, sequence, quantity, fill
// number, of the widths the pushed report has (sandbox_process.h).
constexpr size_t kRecallWidth = 245, kRecallNumber = 41, kRecallSequence = 46, kRecallQuantity = 93,
                 kRecallFill = 105;
// The start of the fault thread's own reports. The sandbox keeps them for
// the recall like its trades' reports; a tag in the fill-number field tells
// them apart there too.
constexpr char kOwnPush[] = "9602SOAKPUSH";

// What tells one report from another in both forms: reply code and record
// type, order number, sequence and fill number.
std::string RecallIdentity(std::string_view record, size_t number, size_t sequence, size_t fill) {
  std::string padded(record.substr(0, std::min(record.size(), fill + kFillWidth)));
  padded.resize(fill + kFillWidth, ' ');
  return padded.substr(0, 4) + padded.substr(number, kNumberWidth) + padded.substr(sequence, kSequenceWidth) +
         padded.substr(fill, kFillWidth);
}

int64_t MsSince(Clock::time_point t) {
  return std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - t).count();
}

std::string Trim(std::string s) {
  while (!s.empty() && (s.back() == ' ' || s.back() == '\0')) s.pop_back();
  return s;
}

bool StartsWith(const std::string& s, std::string_view prefix) { return s.rfind(prefix, 0) == 0; }

uint64_t KeyHash(std::string_view key) { return std::hash<std::string_view>{}(key); }

// A refusal the component gives before it sends anything.
bool RefusedBeforeSending(const std::string& text) {
  return text == q6::text::kNotLoggedIn || text == q6::text::kNotCertified ||
         text == q6::text::kOrderRateRefused || text == q6::text::kCertErrorCa;
}

struct OrderCall {
  int64_t ms = 0;          // the last call's round trip
  bool acknowledged = false;
  bool refused_before_sending = false;
  std::string number;      // from the acknowledgement
  std::string text;        // the final answer, when not an acknowledgement
  bool late = false;       // a call took longer than its limit
};

// Keeps each account under its rate: one slot every 1/rate seconds.
class Pacer {
 public:
  explicit Pacer(int per_second) : step_(std::chrono::microseconds(1000000 / per_second)) {}
  void Wait() {
    Clock::time_point slot;
    {
      std::lock_guard<std::mutex> lock(mutex_);
      slot = std::max(Clock::now(), next_);
      next_ = slot + step_;
    }
    std::this_thread::sleep_until(slot);
  }

 private:
  std::mutex mutex_;
  Clock::duration step_;
  Clock::time_point next_{};
};

class Soak {
 public:
  explicit Soak(const Options& options) : options_(options), calls_(static_cast<size_t>(options.orders)) {}
  Outcome Run();

 private:
  bool Prepare();
  bool StartSession(std::string* error);
  void Caller();
  OrderCall PlaceOrder(int index);
  void Consumer(void* event);
  void Faults();
  void Fault(std::mt19937& random);
  void ResolveAndCheck(const std::string& recall, const std::string& book);
  void CheckReports(const std::string& recall);
  void Fail(const std::string& what) { out_.failures.push_back(what); }

  const Options options_;
  Outcome out_;
  std::string folder_;
  SandboxProcess sandbox_;
  CustomerLibrary library_;
  const Exports* q6_ = nullptr;

  std::vector<OrderCall> calls_;
  std::atomic<int> next_order_{0};
  std::atomic<int> finished_{0};
  std::atomic<int> call_count_{0};
  std::atomic<bool> callers_done_{false};
  std::atomic<bool> stop_consumer_{false};
  std::atomic<int64_t> last_success_ms_{0};
  std::atomic<bool> restart_wanted_{false};
  std::atomic<bool> abort_{false};
  std::string restart_error_;  // written by the fault thread before abort_
  Pacer pacers_[2]{Pacer(options_.rate_per_account), Pacer(options_.rate_per_account)};
  Clock::time_point start_;
  int sample_after_ = 0;

  std::mutex store_mutex_;
  // The key of every record taken from the store, as a hash: room for it
  // all is made before the run, so that the soak's own bookkeeping does
  // not show in the process's memory.
  std::vector<uint64_t> stored_;
  std::atomic<int64_t> last_record_ms_{0};
};

bool Soak::Prepare() {
  folder_ = (fs::temp_directory_path() / ("q6soak." + std::to_string(getpid()))).string();
  std::error_code ec;
  fs::remove_all(folder_, ec);
  fs::create_directories(folder_);
  const std::string certs = options_.certs.empty() ? "" : fs::absolute(options_.certs).string();
  if (certs.empty() || !fs::exists(certs + "/" + kUser + "/Moravel.pfx")) {
    Fail("no test certificates in '" + options_.certs + "' (make them with signer/make_certs.sh)");
    return false;
  }
  {
    // Signatures are checked for their structure and single use; checking
    // each against the certificate would only slow the sandbox down.
    std::ofstream ini(folder_ + "/q6sim.ini");
    ini << "[server]\norder_port = 0\ntest_port = 0\ncontrol_port = 0\nstrict = on\nverify_certificates = off\n"
        << "[user " << kUser << "]\npassword = " << kPassword << "\nlogin_flag = 1\n"
        << "certificate = " << certs << "/" << kUser << "/cert.pem\n";
    for (const Account& a : kAccounts) ini << "account = S, " << a.branch << ", " << a.number << ", soak\n";
    ini << "[prices]\n" << kStock << " = " << kPrice << "\n";
  }
  std::string error;
  if (!sandbox_.Start(options_.sandbox, folder_ + "/q6sim.ini", folder_ + "/q6sim-trace.txt", &error)) {
    Fail("sandbox: " + error);
    return false;
  }
  {
    std::ofstream ini(folder_ + "/q6.ini");
    ini << "[Server]\nAddress=127.0.0.1\nPort=" << sandbox_.OrderPort() << "\nno_msgbox=1\nno_unsolicited=0\n";
    std::ofstream codes(folder_ + "/err_code.txt");
    codes << "020000No such record\n";
  }
  fs::create_symlink(options_.signer, fs::path(folder_) / fs::path(options_.signer).filename(), ec);
  if (ec) {
    Fail("cannot link the signing library: " + ec.message());
    return false;
  }
  if (!library_.Load(options_.library, folder_, &error)) {
    Fail(error);
    return false;
  }
  q6_ = &library_.exports();
  return true;
}

bool Soak::StartSession(std::string* error) {
  char password[sizeof kPassword];
  std::snprintf(password, sizeof password, "%s", kPassword);
  std::string init = q6_->Take(q6_->init(kUser, password));
  if (!StartsWith(init, q6::text::kInitSucceeded)) {
    *error = "init_q6: " + q6::platform::Cp950ToUtf8(init);
    return false;
  }
  const std::string capath = fs::absolute(options_.certs).string() + "/" + kUser;
  for (const Account& a : kAccounts) {
    std::string added = q6_->Take(q6_->add_acc_ca(a.branch, a.number, kUser, capath.c_str(), kCertPassword));
    if (added.find("Error") != std::string::npos) {
      *error = std::string("add_acc_ca ") + a.number + ": " + q6::platform::Cp950ToUtf8(added);
      return false;
    }
  }
  return true;
}

OrderCall Soak::PlaceOrder(int index) {
  const Account& account = kAccounts[index % 2];
  const std::string quantity = std::to_string(index + 1);  // names the order in the book and the recall
  OrderCall call;
  const auto first = Clock::now();
  for (;;) {
    pacers_[index % 2].Wait();
    const auto t0 = Clock::now();
    std::string text = q6_->Take(q6_->stock_order2("B", account.branch, account.number, kStock, "00", kPrice,
                                                   quantity.c_str(), " ", "ROD"));
    call.ms = MsSince(t0);
    call_count_.fetch_add(1);
    if (call.ms > kCallLimitMs) call.late = true;
    if (text.size() == kAckSize && StartsWith(text, "01") && text.compare(kAckStatus, 2, "00") == 0) {
      call.acknowledged = true;
      call.number = text.substr(kAckNumber, 5);
      last_success_ms_ = MsSince(start_);
      return call;
    }
    if (text.size() == kAckSize && StartsWith(text, "04")) {
      call.text = "refused: " + Trim(text.substr(kAckMessage, 60));
      return call;
    }
    call.text = text;
    call.refused_before_sending = RefusedBeforeSending(text);
    if (!call.refused_before_sending || MsSince(first) > kRetryForMs || abort_) return call;
    // Not restored on its own for a while: the session is over (a failed
    // reconnection, or one that left the certificate unconfirmed, after
    // which nothing reconnects any more). A trading program starts again.
    if (text != q6::text::kOrderRateRefused && MsSince(start_) - last_success_ms_ > kSessionGoneMs)
      restart_wanted_ = true;
    std::this_thread::sleep_for(std::chrono::milliseconds(kRetryPauseMs));
  }
}

void Soak::Caller() {
  for (int i = next_order_.fetch_add(1); i < options_.orders; i = next_order_.fetch_add(1)) {
    if (abort_) {
      calls_[static_cast<size_t>(i)].text = "(not placed: the session could not be started again)";
      calls_[static_cast<size_t>(i)].refused_before_sending = true;
      continue;
    }
    calls_[static_cast<size_t>(i)] = PlaceOrder(i);
    if (finished_.fetch_add(1) + 1 == sample_after_) out_.rss_sample_kib = CurrentUsage().rss_kib;
  }
}

void Soak::Consumer(void* event) {
  std::vector<char> buffer(64 * 1024);
  while (!stop_consumer_) {
    q6::platform::WaitNamedEventHandle(event, 100);
    for (int n; (n = q6_->fifo_response(buffer.data())) > 0;) {
      const uint64_t key = KeyHash(ReportKey(std::string_view(buffer.data(), static_cast<size_t>(n))));
      std::lock_guard<std::mutex> lock(store_mutex_);
      stored_.push_back(key);
      last_record_ms_ = MsSince(start_);
    }
  }
}

void Soak::Fault(std::mt19937& random) {
  const std::string user = kUser;
  switch (std::uniform_int_distribution<int>(0, 3)(random)) {
    case 0:  // the connection dies at any moment
      sandbox_.Command("drop " + user);
      break;
    case 1:  // requests go unanswered, then the connection dies: orders in doubt
      sandbox_.Command("silence on");
      std::this_thread::sleep_for(std::chrono::milliseconds(std::uniform_int_distribution<int>(50, 400)(random)));
      sandbox_.Command("drop " + user);
      sandbox_.Command("silence off");
      ++out_.silences;
      break;
    case 2:  // slow answers, then the connection dies
      sandbox_.Command("delay " + std::to_string(std::uniform_int_distribution<int>(50, 500)(random)));
      std::this_thread::sleep_for(std::chrono::milliseconds(std::uniform_int_distribution<int>(100, 600)(random)));
      sandbox_.Command("drop " + user);
      sandbox_.Command("delay 0");
      ++out_.delays;
      break;
    default:  // the connection dies as the next request arrives, unanswered
      sandbox_.Command("drop " + user + " after 1");
      break;
  }
  ++out_.drops_done;
}

void Soak::Faults() {
  std::mt19937 random(options_.seed);
  // Spread the drops over the run: each at a random number of orders done
  // (never two before the session has been restored and answered again).
  std::vector<int> at;
  for (int i = 0; i < options_.drops; ++i)
    at.push_back(std::uniform_int_distribution<int>(options_.orders / 20, options_.orders * 19 / 20)(random));
  std::sort(at.begin(), at.end());
  int64_t last_fault_ms = -1;
  size_t next = 0;
  int tag = 0;
  int64_t next_progress = 5000;
  while (!callers_done_) {
    // Reports of our own between the fills' reports, at any moment.
    char fill_tag[16];
    std::snprintf(fill_tag, sizeof fill_tag, "OWN%08d", ++tag);
    std::string own(kOwnPush);
    own.resize(kPushFill, ' ');
    sandbox_.Command(std::string("report ") + kUser + " " + own + fill_tag);
    if (next < at.size() && finished_ >= at[next] && last_success_ms_ > last_fault_ms) {
      Fault(random);
      last_fault_ms = MsSince(start_);
      ++next;
    }
    if (restart_wanted_.exchange(false)) {
      ++out_.session_restarts;
      std::fprintf(stderr, "q6soak: %.1f s: no session for %lld ms, log_out and init_q6 again\n",
                   static_cast<double>(MsSince(start_)) / 1000.0,
                   static_cast<long long>(MsSince(start_) - last_success_ms_));
      sandbox_.Command(std::string("drop ") + kUser + " after 0");  // let the new login through
      q6_->log_out();
      bool started = false;
      for (int attempt = 0; attempt < 3 && !started; ++attempt) started = StartSession(&restart_error_);
      if (!started) {
        abort_ = true;
        return;
      }
      last_success_ms_ = MsSince(start_);
      restart_wanted_ = false;  // callers that saw the old session
    }
    if (MsSince(start_) >= next_progress) {
      std::fprintf(stderr, "q6soak: %.0f s: %d of %d orders done, %d calls, %d drops\n",
                   static_cast<double>(MsSince(start_)) / 1000.0, finished_.load(), options_.orders,
                   call_count_.load(), out_.drops_done);
      next_progress += 5000;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  sandbox_.Command("silence off");
  sandbox_.Command("delay 0");
  sandbox_.Command(std::string("drop ") + kUser + " after 0");
}

Outcome Soak::Run() {
  start_ = Clock::now();
  if (!Prepare()) return out_;
  const ProcessUsage before = CurrentUsage();
  out_.threads_before = before.threads;
  out_.handles_before = before.file_handles;
  std::string error;
  if (!StartSession(&error)) {
    Fail(error);
    return out_;
  }

  // Fills (one per order) and the fault thread's reports (50 a second).
  stored_.reserve(static_cast<size_t>(options_.orders) * 4 + 200000);
  void* event = q6_->get_response_evt();
  if (!event) {
    Fail("get_response_evt gave no handle");
    return out_;
  }
  std::thread consumer([this, event] { Consumer(event); });
  // Warm-up: the first quarter of the orders, at most 1,000.
  sample_after_ = std::min(1000, std::max(1, options_.orders / 4));
  out_.rss_sample_after = sample_after_;
  last_success_ms_ = MsSince(start_);
  std::thread faults([this] { Faults(); });
  std::vector<std::thread> callers;
  for (int i = 0; i < options_.threads; ++i) callers.emplace_back([this] { Caller(); });
  for (auto& t : callers) t.join();
  callers_done_ = true;
  faults.join();
  if (abort_) Fail("the session could not be started again: " + restart_error_);

  // Reports still on their way: wait until the store has been quiet a while.
  const auto drain_start = Clock::now();
  while (MsSince(start_) - last_record_ms_ < 1500 && MsSince(drain_start) < 15000)
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  // Before the recall and the book listing, which are large texts of the
  // soak's own.
  out_.rss_end_kib = CurrentUsage().rss_kib;

  // The day's reports, once the session is back: the way a caller learns
  // the fate of an order it got no answer for.
  std::string recall;
  const auto recall_start = Clock::now();
  bool restarted = false;
  for (;;) {
    recall = q6_->Take(q6_->get_response());
    if (recall.size() >= 5 && std::all_of(recall.begin(), recall.begin() + 5, ::isdigit)) break;
    if (!restarted && MsSince(recall_start) > kSessionGoneMs &&
        (recall == q6::text::kNotLoggedIn || recall == q6::text::kNotCertified)) {
      restarted = true;  // the session is over (see PlaceOrder): start again once
      ++out_.session_restarts;
      q6_->log_out();
      if (!StartSession(&error)) Fail("the session could not be started again for the recall: " + error);
    }
    if (MsSince(recall_start) > 30000) {
      Fail("report recall failed: " + q6::platform::Cp950ToUtf8(recall.substr(0, 200)));
      recall.clear();
      break;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
  }
  const std::string book = sandbox_.Command("orders", 30000);
  const std::string violations = sandbox_.Command("violations");

  if (q6_->log_out() != 0) Fail("log_out did not answer 0");
  stop_consumer_ = true;
  consumer.join();
  q6_->close_event(event);
  // What the session started must end with it (within a bounded wait).
  const auto leave_start = Clock::now();
  ProcessUsage after = CurrentUsage();
  while ((after.threads > before.threads || after.file_handles > before.file_handles) && MsSince(leave_start) < 5000) {
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    after = CurrentUsage();
  }
  out_.threads_after = after.threads;
  out_.handles_after = after.file_handles;
  out_.seconds = static_cast<double>(MsSince(start_)) / 1000.0;
  sandbox_.Stop();

  if (violations.rfind("OK ", 0) == 0) out_.violations = std::atoi(violations.c_str() + 3);
  else Fail("the sandbox did not list its protocol violations: " + violations);
  if (out_.violations) Fail("the sandbox saw protocol violations: " + violations.substr(0, 2000));
  ResolveAndCheck(recall, book);
  CheckReports(recall);
  if (after.threads > before.threads)
    Fail("threads left after log_out: " + std::to_string(after.threads - before.threads) + " (threads now: " +
         ThreadNames() + ")");
  if (after.file_handles > before.file_handles)
    Fail("file handles left after log_out: " + std::to_string(after.file_handles - before.file_handles));
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
  out_.rss_checked = false;  // the sanitizers' own memory grows by design
#endif
  if (out_.rss_checked && out_.rss_end_kib * 10 > out_.rss_sample_kib * 11)
    Fail("memory grew more than 10 % after the first " + std::to_string(sample_after_) + " orders");
  std::error_code ec;
  if (out_.failures.empty()) fs::remove_all(folder_, ec);
  else Fail("the component's log, the sandbox's trace and the settings are kept in " + folder_);
  return out_;
}

// Matches the caller's view of every order with the sandbox's book and the
// day's reports. Orders are told apart by their quantity (order i: i + 1).
void Soak::ResolveAndCheck(const std::string& recall, const std::string& book) {
  std::map<int, std::vector<std::string>> booked;  // quantity -> order numbers in the book
  if (book.rfind("OK ", 0) != 0) {
    Fail("the sandbox did not list its orders");
  } else {
    for (size_t at = book.find(" | "); at != std::string::npos; at = book.find(" | ", at + 3)) {
      size_t end = book.find(" | ", at + 3);
      const std::string entry = book.substr(at + 3, end == std::string::npos ? std::string::npos : end - at - 3);
      // "<sequence> <number> <user> stock buy 2330 x<quantity> ..."
      size_t x = entry.find(" x");
      if (entry.size() < 13 || x == std::string::npos) continue;
      booked[std::atoi(entry.c_str() + x + 2)].push_back(entry.substr(7, 5));
      ++out_.book_orders;
    }
  }
  std::map<int, std::string> recalled;  // quantity -> order number
  if (recall.size() >= 5) {
    const int n = std::atoi(recall.substr(0, 5).c_str());
    for (int i = 0; i < n && 5 + (i + 1) * kRecallWidth <= recall.size(); ++i) {
      const std::string r = recall.substr(5 + i * kRecallWidth, kRecallWidth);
      recalled[std::atoi(r.substr(kRecallQuantity, 6).c_str())] = r.substr(kRecallNumber, 5);
    }
    out_.recalled = n;
  }

  std::vector<int64_t> round_trips;
  std::set<std::string> numbers;
  int late = 0, empty = 0, twice = 0, unknown_fate = 0, acked_missing = 0, refused_but_sent = 0;
  for (int i = 0; i < options_.orders; ++i) {
    const OrderCall& c = calls_[static_cast<size_t>(i)];
    const int quantity = i + 1;
    auto in_book = booked.find(quantity);
    const size_t times = in_book == booked.end() ? 0 : in_book->second.size();
    if (times > 1) ++twice;
    if (c.late) ++late;
    if (c.acknowledged) {
      ++out_.acknowledged;
      round_trips.push_back(c.ms);
      if (!numbers.insert(c.number).second) ++twice;
      if (times == 0 || in_book->second[0] != c.number) ++acked_missing;
      continue;
    }
    if (c.text.empty()) ++empty;
    std::string shown = q6::platform::Cp950ToUtf8(c.text);
    std::replace(shown.begin(), shown.end(), '\r', ' ');
    std::replace(shown.begin(), shown.end(), '\n', ' ');
    ++out_.errors[c.text.empty() ? "(empty answer)" : Trim(shown)];
    if (c.refused_before_sending) {
      if (times) ++refused_but_sent;
      continue;
    }
    // Sent, perhaps: the day's reports tell.
    ++out_.in_doubt;
    auto r = recalled.find(quantity);
    if (r != recalled.end()) {
      ++out_.in_doubt_accepted;
      if (times == 0 || in_book->second[0] != r->second) ++unknown_fate;
    } else {
      ++out_.in_doubt_not_accepted;
      if (times) ++unknown_fate;
    }
  }
  int strangers = 0;
  for (const auto& [quantity, list] : booked)
    if (quantity < 1 || quantity > options_.orders) strangers += static_cast<int>(list.size());

  out_.orders = options_.orders;
  out_.calls = call_count_;
  std::sort(round_trips.begin(), round_trips.end());
  if (!round_trips.empty()) {
    out_.p50_ms = round_trips[round_trips.size() / 2];
    out_.p99_ms = round_trips[std::min(round_trips.size() - 1, round_trips.size() * 99 / 100)];
  }
  for (const OrderCall& c : calls_) out_.max_ms = std::max(out_.max_ms, c.ms);

  auto check = [this](int n, const std::string& what) {
    if (n) Fail(std::to_string(n) + " " + what);
  };
  check(late, "order calls took longer than " + std::to_string(kCallLimitMs / 1000) + " s");
  check(empty, "order calls answered nothing");
  check(twice, "orders reached the sandbox twice");
  check(acked_missing, "acknowledged orders not in the sandbox's book under their number");
  check(refused_but_sent, "orders refused before sending were in the sandbox's book");
  check(unknown_fate, "orders in doubt whose fate the report recall does not tell");
  check(strangers, "orders in the sandbox's book that no caller placed");
  const int accepted = out_.acknowledged + out_.in_doubt_accepted;
  if (accepted != out_.book_orders)
    Fail("the sandbox's book holds " + std::to_string(out_.book_orders) + " orders, the callers know of " +
         std::to_string(accepted));
}

// Every report the sandbox pushed reached the caller: taken from the store
// once for each write made well before a drop (a report pushed to two
// connections, the old one going and the new one, may arrive once or
// twice), or, when every write of it was in flight at a drop (the bytes may
// never have reached the component) or failed, given back by the recall
// after the reconnection. The fault thread's own reports go through the
// sandbox's report command, which keeps them for the recall like its
// trades' reports, so they are held to the same rule. Anything else is
// unaccounted, and fails the run.
void Soak::CheckReports(const std::string& recall) {
  const PushLedger ledger = sandbox_.Pushes();
  out_.not_pushed = ledger.not_pushed;
  out_.reconnections = std::max(0, ledger.logins - 1 - out_.session_restarts);
  std::set<std::string> recalled;
  if (recall.size() >= 5) {
    for (size_t at = 5; at + kRecallWidth <= recall.size(); at += kRecallWidth)
      recalled.insert(RecallIdentity(std::string_view(recall).substr(at, kRecallWidth), kRecallNumber,
                                     kRecallSequence, kRecallFill));
  }
  std::lock_guard<std::mutex> lock(store_mutex_);
  out_.received = static_cast<int>(stored_.size());
  std::unordered_map<uint64_t, int> stored;
  for (uint64_t h : stored_) ++stored[h];
  struct Writes {
    int delivered = 0, at_drop = 0, failed = 0;
  };
  std::map<std::string, Writes> pushed;
  for (const auto& [key, n] : ledger.delivered) pushed[key].delivered += n;
  for (const auto& [key, n] : ledger.at_drop) pushed[key].at_drop += n;
  for (const auto& [key, n] : ledger.failed) pushed[key].failed += n;
  std::string examples;
  int shown = 0;
  for (const auto& [key, w] : pushed) {
    auto s = stored.find(KeyHash(key));
    const int got = s == stored.end() ? 0 : s->second;
    if (s != stored.end()) stored.erase(s);
    ++out_.pushed;
    if (w.delivered == 0) ++out_.in_flight;
    if (got > w.delivered + w.at_drop) out_.duplicated += got - w.delivered - w.at_drop;
    if (got >= w.delivered && got > 0) {
      ++out_.in_store;
    } else if (w.delivered == 0 && recalled.count(RecallIdentity(key, kPushNumber, kPushSequence, kPushFill))) {
      ++out_.via_recall;
      if (w.at_drop == 0) ++out_.via_recall_never_written;
    } else {
      ++out_.unaccounted;
      if (shown++ < 3)
        examples += "\n      [" + key + "] written " + std::to_string(w.delivered) + ", " + std::to_string(w.at_drop) +
                    " at a drop, " + std::to_string(w.failed) + " failed; taken " + std::to_string(got);
    }
  }
  for (const auto& [hash, n] : stored) out_.duplicated += n;  // never written like this
  if (out_.unaccounted)
    Fail(std::to_string(out_.unaccounted) + " reports the sandbox pushed reached the caller neither through the "
         "store nor through the recall, e.g." + examples);
  if (out_.duplicated) Fail(std::to_string(out_.duplicated) + " reports reached the store more often than written");
  if (out_.drops_done < options_.drops)
    Fail("only " + std::to_string(out_.drops_done) + " of " + std::to_string(options_.drops) +
         " drops were made before the orders ran out");
}

}  // namespace

Outcome RunSoak(const Options& options) {
  Options o = options;
  if (!o.seed) o.seed = static_cast<uint32_t>(Clock::now().time_since_epoch().count());
  return Soak(o).Run();
}

}  // namespace q6soak
