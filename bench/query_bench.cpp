// Query replies through the component against a loopback server, next to
// the same bytes read on a plain socket:
//  - a 999-record fo_order_qry2 answer in pages of 100 records (the flow
//    pages, joins and builds the result), against a plain client that sends
//    the same page requests and reads the same page frames;
//  - a 64 KiB reply that arrives compressed (fo_returned_order_qry), against
//    a plain client that reads the frame and inflates it once.
//
// Figures (counters): lib_median_us, raw_median_us, ratio (component /
// plain, target at most 1.3), refused (component calls answered with an
// error text, left out of the figures).
#include <benchmark/benchmark.h>
#include <zlib.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <vector>

#include "connected_transport.h"
#include "latency.h"
#include "log/log.h"
#include "loopback_io.h"
#include "loopback_server.h"
#include "net/frame_header.h"
#include "platform/clock.h"
#include "platform/socket.h"
#include "queries/order_query.h"
#include "queries/query_rate_limit.h"
#include "session/server_channel.h"
#include "session/transport_server_link.h"

namespace {

using namespace q6;
using bench::CompareMedians;
using bench::ConnectedTransport;
using bench::LoopbackServer;
using bench::RecvAll;
using bench::SendAll;
using Micros = std::chrono::duration<double, std::micro>;

constexpr int kRecords = 999;
constexpr int kPageRecords = 100;
constexpr size_t kCompressedReply = 64 * 1024;
constexpr const char* kUser = bench::kBenchUser;

std::vector<uint8_t> ReplyFrame(uint32_t tr_code, const std::string& body, bool compressed) {
  std::vector<uint8_t> frame(net::kHeaderSize + body.size(), 0);
  net::PutBigEndian32(frame.data(), static_cast<uint32_t>(body.size()));
  frame[net::kOffsetCompressed] = compressed ? 1 : 0;
  net::PutBigEndian32(frame.data() + net::kOffsetTrCode, tr_code);
  std::memcpy(frame.data() + net::kHeaderSize, body.data(), body.size());
  return frame;
}

// The order list in pages: page i's next key is "PAGE<i+1>".
std::vector<std::vector<uint8_t>> OrderPages() {
  std::vector<std::vector<uint8_t>> pages;
  for (int first = 0; first < kRecords; first += kPageRecords) {
    const int count = std::min(kPageRecords, kRecords - first);
    const bool more = first + count < kRecords;
    std::string head(queries::kOrderPageHead, ' ');
    head.replace(0, 8, more ? "00010016" : "00000016");
    const std::string key = "PAGE" + std::to_string(pages.size() + 1);
    if (more) head.replace(8, key.size(), key);
    char shown[8];
    std::snprintf(shown, sizeof shown, "%03d", count);
    head.replace(40, 3, shown);
    std::string body = head;
    for (int r = 0; r < count; ++r) {
      char record[queries::kOrderRecord + 16];  // room for any int; the record is the first kOrderRecord bytes
      std::snprintf(record, sizeof record, "%06d%05dF20261212093000TXFA7     %-157s", first + r, 10000 + first + r,
                    "B  1750000.00    LMT0001000000000001ROD0W");
      body.append(record, queries::kOrderRecord);
    }
    pages.push_back(ReplyFrame(16208, body, false));
  }
  return pages;
}

std::string ReturnedOrders() {
  std::string text;
  for (int i = 0; text.size() < kCompressedReply; ++i) {
    char record[64];
    std::snprintf(record, sizeof record, "%06d F TXFA7      B 17500.00 0001 C returned %08d\n", i, i * 7919);
    text += record;
  }
  text.resize(kCompressedReply);
  return text;
}

std::vector<uint8_t> Compressed(const std::string& text) {
  uLongf size = compressBound(text.size());
  std::string out(size, '\0');
  compress(reinterpret_cast<Bytef*>(out.data()), &size, reinterpret_cast<const Bytef*>(text.data()), text.size());
  out.resize(size);
  return ReplyFrame(123999, out, true);
}

// Answers each request frame with the prepared frame for its TR (the order
// query page named by the request's next key), same handle.
class QueryServer {
 public:
  QueryServer() : pages_(OrderPages()), returned_(Compressed(ReturnedOrders())) {}
  uint16_t Port() const { return server_.Port(); }

 private:
  void Serve(platform::SocketHandle s) {
    std::vector<uint8_t> header(net::kHeaderSize), body;
    for (;;) {
      if (!RecvAll(s, header.data(), header.size())) return;
      body.resize(net::GetBigEndian32(header.data()));
      if (!RecvAll(s, body.data(), body.size())) return;
      const uint32_t tr = net::GetBigEndian32(header.data() + net::kOffsetTrCode);
      std::vector<uint8_t> reply;
      if (tr == 16208) {
        size_t page = 0;
        if (body.size() > 12 && std::memcmp(body.data() + 8, "PAGE", 4) == 0) {
          page = static_cast<size_t>(std::atoi(reinterpret_cast<const char*>(body.data()) + 12));
        }
        reply = pages_[std::min(page, pages_.size() - 1)];
      } else {
        reply = returned_;
      }
      std::memcpy(reply.data() + net::kOffsetHandle, header.data() + net::kOffsetHandle, 4);
      if (!SendAll(s, reply.data(), reply.size())) return;
    }
  }

  const std::vector<std::vector<uint8_t>> pages_;
  const std::vector<uint8_t> returned_;
  LoopbackServer server_{[this](platform::SocketHandle s) { Serve(s); }};  // last: stops before the above go
};

class OneAccount : public AccountLookup {
 public:
  std::optional<AccountRecord> Find(std::string_view branch, std::string_view account) const override {
    return AccountRecord{kUser, 'F', std::string(branch), std::string(account), ""};
  }
  bool AdmitOrder(std::string_view, std::string_view, uint64_t) override { return true; }  // no orders here
};

// The operation log as the exports pass it (its default mask).
class QueryLogOver : public queries::QueryLog {
 public:
  explicit QueryLogOver(OperationLog& log) : log_(log) {}
  void Write(uint32_t level, const std::string& line) override { log_.Write(level, "%s", line.c_str()); }
  void WriteV(uint32_t level, const char* format, va_list args) override { log_.WriteV(level, format, args); }
  bool Enabled(uint32_t level) const override { return log_.Enabled(level); }

 private:
  OperationLog& log_;
};

const queries::OrderQueryArgs kOrderArgs{"F000000", "7654321", "", "0", "0", "0", "1", "20261201", "20261212", "N",
                                         " "};

// The component: a connected transport with its receive thread, logged in
// as far as the transport can tell (queries are sent only then), and the
// query flows over it.
struct Component {
  explicit Component(uint16_t port) : link(port) { link.session.flags.Set(kInitialized); }
  // One flow's time, or its negative when the flow answered with an error
  // text (counted in `refused`): a refusal is no round trip.
  template <typename Flow>
  double Micros(Flow flow) {
    const auto t0 = std::chrono::steady_clock::now();
    const std::string result = flow(ports, facts);
    benchmark::DoNotOptimize(result);
    const double us = ::Micros(std::chrono::steady_clock::now() - t0).count();
    if (result.compare(0, 5, "Error") != 0) return us;
    if (refused++ == 0) std::fprintf(stderr, "query refused: %s\n", result.c_str());
    return -us;
  }

  ConnectedTransport link;
  session::TransportServerLink server_link{link.transport};
  session::Session session{link.session, server_link, platform::SystemClock(), link.log};
  session::ServerChannel channel{link.session, link.transport, session, link.log};
  OneAccount accounts;
  queries::QueryRateLimits limits;
  QueryLogOver query_log{link.log};
  queries::QueryPorts ports{accounts, channel, limits, platform::SystemClock(), query_log};
  queries::QuerySession facts{true, true, kUser};
  int refused = 0;
};

// The same requests and replies on a plain socket.
struct Plain {
  explicit Plain(uint16_t port) : s(bench::ConnectLoopback(port)) {}
  ~Plain() { platform::ShutdownAndClose(s); }

  // One request; the reply's header and body.
  void Exchange(const std::string& body, uint32_t tr) {
    const std::vector<uint8_t> frame = net::EncodeRequest(tr, ++handle, 0, kUser, body);
    SendAll(s, frame.data(), frame.size());
    RecvAll(s, header, sizeof header);
    reply.resize(net::GetBigEndian32(header));
    RecvAll(s, reply.data(), reply.size());
  }

  double PagedMicros() {
    const auto t0 = std::chrono::steady_clock::now();
    std::string all, flag = "0000", key;
    for (;;) {
      Exchange(queries::OrderQueryBody(kOrderArgs, kUser, flag, key), 16208);
      all.append(reinterpret_cast<const char*>(reply.data()), reply.size());
      if (std::memcmp(reply.data(), "0001", 4) != 0) break;
      flag = "0001";
      key.assign(reinterpret_cast<const char*>(reply.data()) + 8, 16);
    }
    benchmark::DoNotOptimize(all);
    return Micros(std::chrono::steady_clock::now() - t0).count();
  }

  double CompressedMicros() {
    const auto t0 = std::chrono::steady_clock::now();
    Exchange("F0000007654321", 123999);
    std::vector<uint8_t> text(kCompressedReply);
    uLongf size = text.size();
    uncompress(text.data(), &size, reply.data(), reply.size());
    benchmark::DoNotOptimize(text);
    return Micros(std::chrono::steady_clock::now() - t0).count();
  }

  platform::SocketHandle s;
  uint32_t handle = 0;
  uint8_t header[net::kHeaderSize];
  std::vector<uint8_t> reply;
};

// Blocks of the component's flow and of the plain client's exchange in
// turn, per_block each, against one query server.
template <typename Flow, typename PlainExchange>
void CompareWithPlain(benchmark::State& state, int per_block, Flow flow, PlainExchange plain_exchange) {
  QueryServer server;
  Component component(server.Port());
  Plain plain(server.Port());
  CompareMedians(
      state, per_block, [&] { return component.Micros(flow); }, [&] { return plain_exchange(plain); });
  state.counters["refused"] = component.refused;
}

void BM_OrderQuery999RecordsPaged(benchmark::State& state) {
  CompareWithPlain(
      state, 20, [](auto& ports, const auto& facts) { return queries::FoOrderQry2(ports, facts, kOrderArgs); },
      [](Plain& plain) { return plain.PagedMicros(); });
}
BENCHMARK(BM_OrderQuery999RecordsPaged)->Iterations(10)->UseRealTime()->Unit(benchmark::kMillisecond);

void BM_CompressedQueryReply64KiB(benchmark::State& state) {
  CompareWithPlain(
      state, 100,
      [](auto& ports, const auto& facts) { return queries::FoReturnedOrderQry(ports, facts, "F000000", "7654321"); },
      [](Plain& plain) { return plain.CompressedMicros(); });
}
BENCHMARK(BM_CompressedQueryReply64KiB)->Iterations(10)->UseRealTime()->Unit(benchmark::kMillisecond);

}  // namespace
