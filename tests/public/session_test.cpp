// The C++ layer against a sandbox server, through the component's shared
// library as a customer's program uses it. Run by with_sandbox.sh, which
// lays out the component's folder and starts the sandbox; the tests share
// that one sandbox and run one after the other, one session at a time.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <functional>
#include <string>

#include "platform/socket.h"
#include "q6/q6.hpp"

namespace q6 {
namespace {

using namespace std::chrono_literals;

// The certificate folder comes from Q6_CERTIFICATES and falls back to the current directory; the
// fixture registers from it, and another test builds a path to a second user's certificate
// relative to it.
const char* Certificates() {
  const char* folder = std::getenv("Q6_CERTIFICATES");
  return folder != nullptr ? folder : ".";
}

// One command to the sandbox's control port; its answer line.
std::string Sandbox(const std::string& command) {
  using namespace q6::platform;
  // Without the control port variable, no connection is tried and the answer is empty;
  // SawNoProtocolViolation skips in that case.
  const char* port = std::getenv("Q6_SANDBOX_CONTROL");
  if (port == nullptr) return "";
  // The command goes to loopback only. If the connect fails, nothing is sent and the answer stays
  // empty. The reply is read one byte at a time until a newline or until RecvSome stops returning
  // one byte, so the newline is never part of the answer.
  SocketHandle s = OpenTcpSocket();
  uint32_t loopback = 0;
  ParseIPv4("127.0.0.1", &loopback);
  std::string answer;
  if (ConnectIPv4(s, loopback, static_cast<uint16_t>(std::atoi(port))) == 0) {
    std::string line = command + "\n";
    SendSome(s, line.data(), static_cast<int>(line.size()));
    char c;
    while (RecvSome(s, &c, 1) == 1 && c != '\n') answer += c;
  }
  // The socket is closed on every path, whether or not the connect succeeded.
  ShutdownAndClose(s);
  return answer;
}

// Each test gets a freshly opened session with the demo login and a registered certificate.
// ASSERTs in SetUp end the test before the accounts are read if either step fails.
class SessionTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Outcome<void> opened = session.open("demo000001", "demo1234");  // the component upper-cases the id
    ASSERT_TRUE(opened) << opened.error().what();
    Outcome<void> registered = session.try_register_certificate(Certificates(), "q6demo");
    ASSERT_TRUE(registered) << registered.error().what();
    // 'S' and 'F' pick the stock and futures accounts whose branch and account numbers the orders
    // below use.
    stock = session.account('S').value();
    futures = session.account('F').value();
  }

  Session session;
  Account stock, futures;
};

// A session that was never opened refuses to place an order as unavailable, with the not-logged-in
// text. A wrong password is refused by the server and leaves the session closed.
TEST(SessionWithout, LoginOrItsCalls) {
  Session none;
  Outcome<TrackedOrder> order = none.try_place(StockOrder{Side::buy, "9A95", "1234567", "2330", 1, Price(600)});
  ASSERT_FALSE(order);
  EXPECT_EQ(order.kind(), Kind::unavailable);
  EXPECT_EQ(order.error().text(), "尚未登入, 請先初始化");

  Outcome<void> wrong = none.open("DEMO000001", "wrong");
  ASSERT_FALSE(wrong);
  EXPECT_EQ(wrong.kind(), Kind::server_refused);
  EXPECT_FALSE(none.is_open());
}

// The session lists exactly two accounts. Registering another user's certificate with a wrong
// password fails as refused in add_acc_ca.
TEST_F(SessionTest, AccountsAndTheCertificateOfAnotherUser) {
  EXPECT_EQ(session.accounts().size(), 2u);
  EXPECT_EQ(stock.branch, "9A95");
  EXPECT_EQ(futures.account, "7654321");
  EXPECT_TRUE(session.ready());
  EXPECT_TRUE(session.try_check_certificate(stock));
  // Another user's certificate with a wrong password: refused, nothing sent.
  Outcome<void> other = session.try_register_certificate(std::string(Certificates()) + "/../B987654321", "wrong",
                                                         "B987654321");
  ASSERT_FALSE(other);
  EXPECT_EQ(other.kind(), Kind::refused);
  EXPECT_EQ(other.error().call(), "add_acc_ca");
}

// Account 7777777 is not one of the session's, so the placement is refused locally, with the
// English text naming the reason, rather than counted against a rate limit.
TEST_F(SessionTest, AnOrderForAnAccountNotTheSessionsIsRefusedNotRateLimited) {
  Outcome<TrackedOrder> order = session.try_place(StockOrder{Side::buy, "9A95", "7777777", "2330", 1, Price(600)});
  ASSERT_FALSE(order);
  EXPECT_EQ(order.kind(), Kind::refused);
  EXPECT_NE(order.error().english().find("not among the session's accounts"), std::string::npos);
}

// The first cancel succeeds. The second reaches the server and comes back as a refusing
// acknowledgement, yet the order still ends cancelled from the first one.
TEST_F(SessionTest, ServerRefusalOfACancelComesAsAnAcknowledgement) {
  TrackedOrder order = session.place(StockOrder{Side::buy, stock.branch, stock.account, "2330", 1, Price(550)});
  ASSERT_EQ(order.state, OrderState::working);
  session.cancel(order);
  Outcome<Acknowledgement> again = session.try_cancel(order);
  ASSERT_FALSE(again);
  EXPECT_EQ(again.kind(), Kind::server_refused);
  EXPECT_FALSE(again.error().text().empty());  // the acknowledgement's message says why
  EXPECT_EQ(session.wait_until_done(order, 30s).state, OrderState::cancelled);
}

// Each order is tracked once: its acknowledgement record completes the
// pending order, which keeps what was asked.
TEST_F(SessionTest, NoWaitModeTracksOrdersFromTheirAcknowledgementRecords) {
  // The fixture's session is reopened with acknowledgement waiting off, so try_place returns a
  // pending order with no id yet.
  session.close();
  SessionOptions options;
  options.wait_for_acknowledgements = false;
  ASSERT_TRUE(session.open("DEMO000001", "demo1234", options));
  ASSERT_TRUE(session.try_register_certificate(Certificates(), "q6demo"));
  StockOrder margin{Side::buy, stock.branch, stock.account, "2330", 1, Price(600), StockOrderType::margin_purchase};
  StockOrder beyond_limits = margin;
  beyond_limits.price = Price(9999);
  FuturesOrder ioc;
  ioc.branch = futures.branch;
  ioc.account = futures.account;
  ioc.code = "TXFA7";
  ioc.quantity = 1;
  ioc.price = Price(17500);
  ioc.time_in_force = TimeInForce::ioc;
  struct Case {
    const char* name;
    std::function<Outcome<TrackedOrder>()> place;
    OrderState end;
  } cases[] = {
      {"margin purchase", [&] { return session.try_place(margin); }, OrderState::filled},
      {"futures IOC", [&] { return session.try_place(ioc); }, OrderState::filled},
      {"outside the day's limits", [&] { return session.try_place(beyond_limits); }, OrderState::rejected},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The number of orders before sending is the index the new tracked order must take.
    const size_t before = session.orders().size();
    Outcome<TrackedOrder> sent = c.place();
    ASSERT_TRUE(sent);
    EXPECT_EQ(sent.value().state, OrderState::pending);
    EXPECT_TRUE(sent.value().id.empty());
    const TrackedOrder waited = session.wait_until_done(sent.value(), 30s);  // at once: no id to follow yet
    EXPECT_EQ(waited.state, OrderState::pending);
    EXPECT_EQ(waited.code, sent.value().code);
    std::vector<TrackedOrder> now;
    // Reports are polled a second at a time for up to 60 s. The loop stops as soon as the new
    // order is done, or as soon as more than one order has appeared, which the next ASSERT then
    // fails.
    for (auto deadline = std::chrono::steady_clock::now() + 60s; std::chrono::steady_clock::now() < deadline;) {
      session.wait_report(1s);
      now = session.orders();
      if (now.size() > before + 1 || (now.size() == before + 1 && now[before].done())) break;
    }
    ASSERT_EQ(now.size(), before + 1);
    const TrackedOrder& o = now[before];
    EXPECT_EQ(o.state, c.end);
    // Only a rejected order is left without an id; filled ones get one from their acknowledgement
    // record.
    EXPECT_EQ(o.id.empty(), c.end == OrderState::rejected);
    EXPECT_EQ(o.market, sent.value().market);
    EXPECT_EQ(o.stock_type, sent.value().stock_type);
    EXPECT_EQ(o.time_in_force, sent.value().time_in_force);
    EXPECT_EQ(o.quantity, sent.value().quantity);
    EXPECT_EQ(o.filled, c.end == OrderState::filled ? o.quantity : 0);
  }
}

// The listener and the checks below share seen, so both the push and the later read take the
// mutex. The read happens after stop_listening.
TEST_F(SessionTest, ListenerDeliversReportsAndQueriesSeeTheFill) {
  std::mutex mutex;
  std::vector<Report> seen;
  session.listen([&](const Report& r) {
    std::lock_guard<std::mutex> lock(mutex);
    seen.push_back(r);
  });
  FuturesOrder buy;
  buy.branch = futures.branch;
  buy.account = futures.account;
  buy.code = "TXFA7";
  buy.quantity = 2;
  buy.price = Price(17500);
  // The sandbox fills this two-lot futures buy in full at its limit price within the 60 s wait.
  TrackedOrder order = session.wait_until_done(session.place(buy), 60s);
  EXPECT_EQ(order.state, OrderState::filled);
  EXPECT_EQ(order.filled, 2);
  EXPECT_EQ(order.average_price, Price(17500));
  session.stop_listening();
  {
    std::lock_guard<std::mutex> lock(mutex);
    bool fill_seen = false;
    for (const Report& r : seen) fill_seen = fill_seen || (r.is_fill() && r.id == order.id);
    EXPECT_TRUE(fill_seen);
  }
  bool position_seen = false;
  // The filled order must also show up in today's positions and order history, the history entry
  // with state 'F' and two filled.
  for (const Position& p : session.positions(futures)) position_seen = position_seen || p.id == order.id;
  EXPECT_TRUE(position_seen);
  bool listed = false;
  for (const OrderRecord& o : session.order_history(futures, today(), today())) {
    listed = listed || (o.id == order.id && o.filled == 2 && o.state == 'F');
  }
  EXPECT_TRUE(listed);
}

// "violations" asks the sandbox how many protocol breaches it counted across all the tests; "OK 0"
// means none.
TEST(SessionSandbox, SawNoProtocolViolation) {
  if (std::getenv("Q6_SANDBOX_CONTROL") == nullptr) GTEST_SKIP() << "no sandbox control port";
  EXPECT_EQ(Sandbox("violations"), "OK 0");
}

}  // namespace
}  // namespace q6
