// Sending, waiting and dispatching against a loopback server.
#include <gtest/gtest.h>

#include <future>
#include <thread>

#include "deflate.h"
#include "net/tr_codes.h"
#include "net_loopback.h"
#include "q6/texts.h"

namespace q6::testing {
namespace {

using net::Transport;

// Takes the texts beginning "95", and records every text it is handed.
class RecordingSink : public net::TransportSink {
 public:
  bool Takes(int code) const override { return code == 95; }
  void OnText(const std::string& text) override {
    std::lock_guard<std::mutex> lock(mutex_);
    seen_.push_back(text);
  }
  std::vector<std::string> Take() {
    std::lock_guard<std::mutex> lock(mutex_);
    return std::exchange(seen_, {});
  }

 private:
  std::mutex mutex_;
  std::vector<std::string> seen_;
};

class TransportTest : public TransportFixture {
 protected:
  // Sends a text request and returns its handle as the server saw it.
  uint32_t SendAndReceive(const std::string& body, uint32_t tr = net::kTrFoOrderQuery) {
    const uint32_t h = transport.SendText("test", body, tr).handle;
    EXPECT_NE(h, 0u) << state.socket_error.Get();
    ServerFrame frame;
    EXPECT_TRUE(server.ReadFrame(&frame));
    EXPECT_EQ(frame.handle, h);
    EXPECT_EQ(frame.body, body);
    return h;
  }
};

TEST_F(TransportTest, ReplyLaterThanThirtySecondsIsATimeout) {
  struct Case {
    uint64_t delay_ms;
    std::string expected;
  } cases[] = {{29'000, "reply"}, {31'000, text::kNetReplyTimeout}};
  ConnectToServer();
  transport.StartReceiveThread();
  for (const Case& c : cases) {
    const uint32_t h = SendAndReceive("ask");
    ClearLines();
    auto waiting = std::async(std::launch::async, [&] { return transport.WaitReply("test", h); });
    // One empty wait step proves the waiter has taken its start time.
    ASSERT_TRUE(WaitFor([&] { return Logged(text::kNetWaitStepTimeout); }));
    clock.Advance(c.delay_ms);
    ASSERT_TRUE(server.Reply(16208, h, "reply"));
    EXPECT_EQ(waiting.get(), c.expected) << c.delay_ms;
  }
}

TEST_F(TransportTest, OutstandingRequestsEachGetTheirOwnRawBody) {
  ConnectToServer();
  transport.StartReceiveThread();
  const uint32_t first = SendAndReceive("one", net::kTrReportRecall);
  const uint32_t second = SendAndReceive("two", net::kTrReportRecall);
  auto wait_first = std::async(std::launch::async, [&] { return transport.WaitReply("test", first); });
  auto wait_second = std::async(std::launch::async, [&] { return transport.WaitReply("test", second); });
  ASSERT_TRUE(server.Reply(net::kTrReportRecall, second, std::string("R2\0two", 6)));
  ASSERT_TRUE(server.Reply(net::kTrReportRecall, first, std::string("R1\0one", 6)));
  EXPECT_EQ(wait_first.get(), "R1");
  EXPECT_EQ(wait_second.get(), "R2");
  const std::string two("R2\0two", 6), one("R1\0one", 6);
  EXPECT_EQ(transport.TakeRawReply(second), std::vector<uint8_t>(two.begin(), two.end()));
  EXPECT_EQ(transport.TakeRawReply(first), std::vector<uint8_t>(one.begin(), one.end()));
  EXPECT_FALSE(transport.TakeRawReply(first).has_value());  // taken once
}

// A server that answers with large bodies of a code kept raw, whoever
// asked and whether or not anyone still waits: only a caller that asked for
// a raw reply gets one, and nothing is held once it has taken it.
TEST_F(TransportTest, RawBodiesAreHeldOnlyUntilTheCallerThatAskedTakesThem) {
  const std::string body = std::string("R\0", 2) + std::string(1 << 20, 'r');
  ConnectToServer();
  transport.StartReceiveThread();
  for (int i = 0; i < 20; ++i) {
    const uint32_t query = SendAndReceive("order query");
    ASSERT_TRUE(server.Reply(net::kTrReportRecall, query, body));
    EXPECT_EQ(transport.WaitReply("test", query), "R");
    ASSERT_TRUE(server.Reply(net::kTrReportRecall, query, body));  // nobody waits for this one
    ASSERT_TRUE(server.Reply(net::kTrFoHistory, 0, body));         // nor for a handle of nobody's
  }
  // Frames are handled in order: once this answer is back, so are the others.
  const uint32_t recall = SendAndReceive("recall", net::kTrReportRecall);
  ASSERT_TRUE(server.Reply(net::kTrReportRecall, recall, body));
  EXPECT_EQ(transport.WaitReply("test", recall), "R");
  EXPECT_EQ(transport.RetainedRawBytes(), body.size());
  EXPECT_EQ(transport.TakeRawReply(recall), std::vector<uint8_t>(body.begin(), body.end()));
  EXPECT_EQ(transport.RetainedRawBytes(), 0u);
}

TEST_F(TransportTest, FiftyConcurrentCallersEachGetTheirOwnReply) {
  constexpr int kCallers = 50;
  ConnectToServer();
  transport.StartReceiveThread();
  // The server collects every request (whole frames, or the test fails),
  // then answers them in reverse order.
  std::thread server_side([&] {
    std::vector<ServerFrame> frames(kCallers);
    for (ServerFrame& f : frames) ASSERT_TRUE(server.ReadFrame(&f));
    for (auto it = frames.rbegin(); it != frames.rend(); ++it) {
      ASSERT_TRUE(server.Reply(16208, it->handle, "re:" + it->body));
    }
  });
  std::vector<std::future<std::string>> callers;
  for (int i = 0; i < kCallers; ++i) {
    callers.push_back(std::async(std::launch::async, [this, i] {
      const std::string body = "caller-" + std::to_string(i) + std::string(200 + i, 'x');
      const uint32_t h = transport.SendText("test", body, net::kTrFoOrderQuery).handle;
      return transport.WaitReply("test", h) == "re:" + body ? std::string("ok") : body;
    }));
  }
  for (auto& caller : callers) EXPECT_EQ(caller.get(), "ok");
  server_side.join();
}

// An answer the sink does not take moves into its slot and never reaches
// the sink.
TEST_F(TransportTest, TextsTheSinkTakesGoToItAfterFillingTheirSlot) {
  struct Case {
    const char* name;
    uint32_t tr;
    std::string body;
    std::string slot;               // what a caller waiting on the handle gets
    std::vector<std::string> seen;  // the texts the sink was handed, the marker's last
  } cases[] = {
      {"taken by the sink", net::kTrFoOrderQuery, "95report", "95report", {"95report", "95marker"}},
      {"keep-alive answer", net::kTrKeepAlive, "", "OK", {text::kNetKeepAliveReply, "95marker"}},
      {"empty reply", net::kTrFoOrderQuery, "", "OK", {text::kNetKeepAliveReply, "95marker"}},
      {"answer", net::kTrFoOrderQuery, "answer", "answer", {"95marker"}},
  };
  RecordingSink sink;
  transport.SetSink(&sink);
  // Waiters wake on their own reply.
  transport.Timings().wait_step_ms = 60'000;
  ConnectToServer();
  transport.StartReceiveThread();
  for (const Case& c : cases) {
    const uint32_t h = SendAndReceive("ask");
    ASSERT_TRUE(server.Reply(c.tr, h, c.body));
    // Frames are handled in order: once the marker is in its slot, the case
    // before it has been dispatched.
    const uint32_t marker = SendAndReceive("marker");
    ASSERT_TRUE(server.Reply(16208, marker, "95marker"));
    EXPECT_EQ(transport.WaitReply("test", marker), "95marker");
    EXPECT_EQ(transport.WaitReply("test", h), c.slot) << c.name;
    // The sink is handed the marker after its slot is filled.
    std::vector<std::string> seen;
    EXPECT_TRUE(WaitFor([&] {
      for (std::string& text : sink.Take()) seen.push_back(std::move(text));
      return !seen.empty() && seen.back() == "95marker";
    })) << c.name;
    EXPECT_EQ(seen, c.seen) << c.name;
  }
}

TEST_F(TransportTest, LoginBodyNeverReachesTheLog) {
  log.SetLevelBits(kInitialLogMask | kLogRaw);
  ConnectToServer();
  SendAndReceive("hunter2-secret", net::kTrLogin);
  SendAndReceive("visible-query");
  EXPECT_TRUE(Logged("visible-query"));  // other bodies are logged and dumped
  EXPECT_TRUE(Logged(" 76 69 73 69"));
  EXPECT_FALSE(Logged("hunter2"));
  EXPECT_FALSE(Logged(" 68 75 6E 74"));  // "hunt" in the hex dump
  EXPECT_TRUE(Logged(" 2A 2A 2A 2A"));
}

TEST_F(TransportTest, KeepAliveIsABareHeader) {
  ConnectToServer();
  ASSERT_NE(transport.SendText(nullptr, "", net::kTrKeepAlive).handle, 0u);
  uint8_t header[net::kHeaderSize];
  ASSERT_TRUE(RecvAll(server.Client(), header, sizeof header));
  EXPECT_EQ(net::GetBigEndian32(header), 0u);
  EXPECT_EQ(net::GetBigEndian32(header + net::kOffsetTrCode), net::kTrKeepAlive);
  EXPECT_EQ(state.last_send_tick.load(), clock.TickCount());
}

TEST_F(TransportTest, BrokenFramesEndTheReadWithAClearText) {
  struct Case {
    const char* name;
    std::string bytes;
    const char* expected_part;
  } cases[] = {
      {"closed mid-frame", std::string("\0\0\0\x10\0\0\0\0", 8), "in the middle of a frame"},
      {"huge length claim", std::string("\x7F\xFF\xFF\xFF", 4), "exceeds the limit"},
  };
  for (const Case& c : cases) {
    ConnectToServer();
    state.socket_error.Set("");
    ASSERT_TRUE(server.SendBytes(c.bytes));
    server.CloseClient();
    const std::string text = transport.ReadReply("test", 30000);
    EXPECT_NE(text.find(c.expected_part), std::string::npos) << c.name << ": " << text;
    EXPECT_EQ(state.socket_error.Get(), text) << c.name;
  }
}

TEST_F(TransportTest, ReceiveThreadEndsWhenTheConnectionBreaks) {
  struct Case {
    const char* name;
    std::string bytes;
    const char* expected_part;
  } cases[] = {
      {"closed between frames", "", "connection lost"},
      {"closed mid-frame", std::string("\0\0\0\x10\0\0\0\0", 8), "in the middle of a frame"},
      {"huge length claim", std::string("\x7F\xFF\xFF\xFF", 4), "exceeds the limit"},
  };
  for (const Case& c : cases) {
    state.socket_error.Set("");
    ConnectToServer();
    transport.StartReceiveThread();
    ASSERT_TRUE(server.SendBytes(c.bytes));
    server.CloseClient();
    EXPECT_TRUE(WaitFor([&] { return !state.flags.Test(kConnected); })) << c.name;
    EXPECT_NE(state.socket_error.Get().find(c.expected_part), std::string::npos)
        << c.name << ": " << state.socket_error.Get();
    EXPECT_FALSE(transport.IsOpen());
    transport.StopReceiveThread();
  }
}

// The inflater's trace lines are debugger copies: none while the log makes
// no debugger copies.
TEST_F(TransportTest, InflaterTraceFollowsTheDebuggerCopySetting) {
  const std::string text(20000, 'r');
  const std::vector<uint8_t> packed = Deflate({text.begin(), text.end()});
  const std::string body(packed.begin(), packed.end());
  ConnectToServer();
  transport.StartReceiveThread();
  for (const bool copies : {true, false}) {
    log.SetNoDebugOutput(!copies);
    ClearLines();
    const uint32_t h = SendAndReceive("ask");
    const std::vector<uint8_t> frame = ReplyFrame(16208, h, body, 0, true);
    ASSERT_TRUE(server.SendBytes(std::string(frame.begin(), frame.end())));
    EXPECT_EQ(transport.WaitReply("test", h), text);
    EXPECT_EQ(Logged("GlobalAlloc("), copies);
  }
}

TEST_F(TransportTest, ServerErrorReachesTheWaitingCaller) {
  state.error_texts[20000] = "none";
  ConnectToServer();
  transport.StartReceiveThread();
  const uint32_t h = SendAndReceive("ask");
  ASSERT_TRUE(server.Reply(16208, h, "ignored", 20000));
  EXPECT_EQ(transport.WaitReply("test", h), std::string("Error: TR [20000] none") + text::kNetNoRecordSuffix);
}

TEST_F(TransportTest, AReplyIsHeldOnlyUntilItsCallerTookIt) {
  ConnectToServer();
  transport.StartReceiveThread();
  const uint32_t h = SendAndReceive("ask");
  ASSERT_TRUE(server.Reply(16208, h, "first"));
  EXPECT_EQ(transport.WaitReply("test", h), "first");
  // Neither the reply taken nor a later one for the same request is kept.
  ASSERT_TRUE(server.Reply(16208, h, std::string(1 << 20, 'x')));
  const uint32_t marker = SendAndReceive("marker");
  ASSERT_TRUE(server.Reply(16208, marker, "marker"));
  ASSERT_EQ(transport.WaitReply("test", marker), "marker");
  auto again = std::async(std::launch::async, [&] { return transport.WaitReply("test", h); });
  ASSERT_TRUE(WaitFor([&] {
    clock.Advance(1000);
    return again.wait_for(std::chrono::milliseconds(1)) == std::future_status::ready;
  }));
  EXPECT_EQ(again.get(), text::kNetReplyTimeout);
}

TEST_F(TransportTest, AWaitBelongsToTheRoundItsRequestWasSentIn) {
  ConnectToServer();
  transport.StartReceiveThread();
  const uint32_t h = SendAndReceive("mine");
  // 400 requests later (made on another thread) the sequence number, and so
  // the handle, belongs to someone else's request.
  std::thread([&] {
    for (int i = 0; i < net::kSequenceCount; ++i) transport.NextRequestHandle();
  }).join();
  ASSERT_TRUE(server.Reply(16208, h, "someone else's"));
  EXPECT_EQ(transport.WaitReply("test", h), text::kNetWaitStepTimeout);
}

// Before the receive thread runs, the handshake reads its answers itself: a
// report the server pushes in between goes to the sink, and the answer is
// still the answer.
TEST_F(TransportTest, AReportPushedDuringAHandshakeReadIsHandedOnNotTakenForTheAnswer) {
  RecordingSink sink;
  transport.SetSink(&sink);
  ConnectToServer();
  for (bool direct : {false, true}) {
    SCOPED_TRACE(direct ? "direct read" : "reply read");
    const uint32_t h = SendAndReceive("login");
    ASSERT_TRUE(server.Reply(95, 0, "9501pushed while logging in"));
    ASSERT_TRUE(server.Reply(net::kTrFoOrderQuery, h, "LOGIN OK"));
    if (direct) {
      std::vector<uint8_t> frame;
      ASSERT_EQ(transport.ReadFrameDirect("test", &frame), 0);
      EXPECT_EQ(std::string(frame.begin() + net::kHeaderSize, frame.end()), "LOGIN OK");
    } else {
      EXPECT_EQ(transport.ReadReply("test", 30000), "LOGIN OK");
    }
    EXPECT_EQ(sink.Take(), std::vector<std::string>{"9501pushed while logging in"});
  }
}

// A request whose gate is closed does not go out, and says so naming its
// call; once the gate opens it goes out as any other.
TEST_F(TransportTest, AClosedGateHoldsTheRequestBack) {
  struct Gate final : net::SendGate {
    std::atomic<bool> open{false};
    bool Admits() const override { return open; }
  } gate;
  ConnectToServer();
  const net::SendOutcome held = transport.SendText("stock_order2", "order", net::kTrStockOrder, &gate);
  EXPECT_FALSE(held.sent());
  EXPECT_NE(held.error.find("@ stock_order2"), std::string::npos) << held.error;
  SendAndReceive("login", net::kTrLogin);
  gate.open = true;
  const uint32_t h = transport.SendText("stock_order2", "order", net::kTrStockOrder, &gate).handle;
  ServerFrame frame;
  ASSERT_TRUE(server.ReadFrame(&frame));
  EXPECT_EQ(frame.handle, h);
  EXPECT_EQ(frame.body, "order");
}

// log_out ends a connect to a server that drops connection requests, at
// once and not by the limit (the clock stands still), on every platform.
TEST_F(TransportTest, DisconnectEndsAConnectUnderWay) {
  FullListener full;
  ASSERT_TRUE(full.Stalls()) << "a connect to a full listener does not stall here";
  state.server.port = full.Port();
  auto connect = std::async(std::launch::async, [this] { return transport.Connect(); });
  // Again until it ends: a Disconnect before the connect began does not end it.
  for (int i = 0; i < 2000 && connect.wait_for(std::chrono::milliseconds(5)) != std::future_status::ready; ++i) {
    transport.Disconnect();
  }
  ASSERT_EQ(connect.wait_for(std::chrono::seconds(5)), std::future_status::ready);
  EXPECT_EQ(connect.get(), -1);
  EXPECT_EQ(state.socket_error.Get(), text::kNetConnectCancelled);
}

}  // namespace
}  // namespace q6::testing
