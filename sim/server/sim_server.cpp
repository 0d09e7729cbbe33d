/*
 * Server is a thin front over ServerCore: the constructor builds the core with a reference back to
 * this Server, and each public method forwards to the core or to one of its parts (fault state,
 * recorder, market, book). Every method that takes a user id runs it through NormalizeUserId
 * before forwarding, so the core and its parts see one key per user however the caller spelled it.
 * PadReportRecord is a free helper that fills a report record with spaces up to
 * report_record::kSize.
 */
#include "sim/sim_server.h"

#include "sim/records/report_record.h"
#include "sim/server/server_core.h"

namespace q6sim {

// The config is moved into the core, and *this is handed over so the core can reach back to its
// owner.
Server::Server(Config config, q6::platform::Clock* clock, TraceSink trace)
    : core_(std::make_unique<ServerCore>(std::move(config), clock, std::move(trace), *this)) {}

// Stopping here shuts the sockets and joins the threads before core_ is destroyed, so no serving
// thread outlives the state it uses.
Server::~Server() { Stop(); }

bool Server::Start(std::string* error) { return core_->Start(error); }
void Server::Stop() { core_->Stop(); }

uint16_t Server::OrderPort() const { return core_->PortOf(ServerCore::Kind::kOrder); }
uint16_t Server::TestPort() const { return core_->PortOf(ServerCore::Kind::kTest); }
uint16_t Server::ControlPort() const { return core_->PortOf(ServerCore::Kind::kControl); }

int Server::Push(const std::string& user, std::string_view record) {
  return core_->Push(NormalizeUserId(user), record);
}
// The report is logged before it is pushed, so the user's report recall already holds it even when
// the push reaches no connection; the return value is the count from Push.
int Server::PushReport(const std::string& user, std::string_view record) {
  const std::string id = NormalizeUserId(user);
  core_->LogReports({UserReport{id, std::string(record)}});
  return core_->Push(id, record);
}
int Server::Drop(const std::string& user) { return core_->Drop(NormalizeUserId(user)); }
void Server::DropAfter(const std::string& user, int frames) { core_->faults().DropAfter(NormalizeUserId(user), frames); }
void Server::SetDelay(uint32_t ms) { core_->faults().SetDelay(ms); }
void Server::SetSilence(bool on) { core_->faults().SetSilence(on); }
void Server::BreakNextHandle(const std::string& user) {
  core_->faults().QueueFrameFault(NormalizeUserId(user), FrameFault::kBadHandle);
}
// Only kBadHeader maps to a header corruption; any other Corruption value queues a truncated
// frame.
void Server::CorruptNext(const std::string& user, Corruption kind) {
  core_->faults().QueueFrameFault(NormalizeUserId(user), kind == Corruption::kBadHeader
                                                             ? FrameFault::kCorruptHeader
                                                             : FrameFault::kCorruptTruncated);
}
void Server::OversizeNext(const std::string& user) {
  core_->faults().QueueFrameFault(NormalizeUserId(user), FrameFault::kOversize);
}
void Server::Refuse(uint32_t tr, uint32_t code) { core_->Refuse(tr, code); }
// A canned reply is stored per transaction code; ClearReply removes it by passing nullopt, and a
// refusal for the same code still wins in Dispatch.
void Server::SetReply(uint32_t tr, std::string body) { core_->SetReply(tr, std::move(body)); }
void Server::ClearReply(uint32_t tr) { core_->SetReply(tr, std::nullopt); }

std::vector<ReceivedFrame> Server::Received(const std::string& user) const {
  return core_->recorder().Frames(NormalizeUserId(user));
}
bool Server::WaitForFrames(const std::string& user, size_t count, int timeout_ms) const {
  return core_->recorder().WaitForFrames(NormalizeUserId(user), count, timeout_ms);
}
std::vector<ExamSubmission> Server::Exams() const { return core_->recorder().Exams(); }
bool Server::WaitForExams(size_t count, int timeout_ms) const {
  return core_->recorder().WaitForExams(count, timeout_ms);
}
void Server::ClearReceived() { core_->recorder().Clear(); }
std::vector<Violation> Server::Violations() const { return core_->recorder().Violations(); }
void Server::SetPrice(const std::string& product, int64_t price) { core_->SetPrice(product, price); }
void Server::Walk(const std::string& product, int64_t from, int64_t to, int64_t step, uint32_t interval_ms) {
  core_->Walk(product, from, to, step, interval_ms);
}
bool Server::FillOrder(const std::string& order, std::optional<int> quantity, std::optional<int64_t> price,
                       std::string* error) {
  // The core always gets a string to write into, so a caller may pass a null error and still get
  // the bool result.
  std::string ignored;
  return core_->FillOrder(order, quantity, price, error ? error : &ignored);
}
std::optional<int64_t> Server::PriceOf(const std::string& product) const { return core_->market().PriceOf(product); }
std::map<std::string, int64_t> Server::Prices() const { return core_->market().Prices(); }
std::vector<FillRecord> Server::Fills() const { return core_->book().Fills(); }
std::vector<std::string> Server::RecentFrames() const { return core_->RecentFrames(); }
std::vector<BookOrder> Server::Orders() const { return core_->book().Orders(); }
std::vector<Session> Server::Sessions() const { return core_->Sessions(); }
bool Server::WaitForLogin(const std::string& user, int timeout_ms) const {
  return core_->WaitForLogin(NormalizeUserId(user), timeout_ms);
}

// The line is run as a control command against this Server, and the command's text result is
// returned.
std::string Server::Command(std::string_view line) { return RunControlCommand(*this, line); }
void Server::RequestQuit() { core_->RequestQuit(); }
bool Server::WaitForQuit(int timeout_ms) { return core_->WaitForQuit(timeout_ms); }

// A record longer than kSize is returned as is, never cut; a shorter one is padded on the right
// with spaces.
std::string PadReportRecord(std::string_view record) {
  std::string out(record);
  if (out.size() < report_record::kSize) out.resize(report_record::kSize, ' ');
  return out;
}

}  // namespace q6sim
