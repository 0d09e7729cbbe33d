// The orders' and the queries' channel over a real transport and a
// loopback server: the session restored before a send, and each call's
// failure texts naming that call.
#include <gtest/gtest.h>

#include <future>

#include "net/net_loopback.h"
#include "net/tr_codes.h"
#include "session/server_channel.h"
#include "session/session_transport_context.h"
#include "session/transport_server_link.h"

namespace q6::testing {
namespace {

class ServerChannelTest : public ::testing::Test {
 protected:
  ServerChannelTest() {
    state.user_id.Set("A123456789");
    state.server.address = "127.0.0.1";
    state.server.port = server.Port();
    transport.Timings().wait_step_ms = 5;
  }
  ~ServerChannelTest() override { session.LogOut(); }

  // A running session on a connection the server has accepted.
  void Connected() {
    ASSERT_EQ(transport.Connect(), 0) << state.socket_error.Get();
    server.Accept();
    state.flags.Set(kConnected | kInitialized | kCertVerified);
    transport.StartReceiveThread();
  }

  FakeClock clock;
  OperationLog log{clock, [](const char*) {}};
  SessionState state;
  LoopbackServer server;
  net::Transport transport{session::TransportContextOf(state), log, clock};
  session::TransportServerLink link{transport};
  session::Session session{state, link, clock, log};
  session::ServerChannel channel{state, transport, session, log};
};

// An order and a query wait on one connection, the order sent first; the
// connection dies under both. Each text names its own export, not the one
// that talked to the server last.
TEST_F(ServerChannelTest, EachWaiterOnADeadConnectionIsToldUnderItsOwnName) {
  Connected();
  const net::SendOutcome order = channel.Send("stock_order2", "order", net::kTrStockOrder);
  ASSERT_TRUE(order.sent()) << order.error;
  auto order_text = std::async(std::launch::async, [&] { return channel.AwaitReply("stock_order2", order.handle); });
  ServerFrame frame;
  ASSERT_TRUE(server.ReadFrame(&frame));

  auto query_text = std::async(std::launch::async, [&] {
    const net::SendOutcome query = channel.Send("stock_balance_qry", "query", net::kTrStockBalance);
    return query.sent() ? channel.AwaitReply("stock_balance_qry", query.handle) : query.error;
  });
  ASSERT_TRUE(server.ReadFrame(&frame));  // both requests are out
  server.CloseClient();

  const std::string order_failure = order_text.get();
  const std::string query_failure = query_text.get();
  EXPECT_EQ(order_failure.rfind("Error: ", 0), 0u) << order_failure;
  EXPECT_NE(order_failure.find("@ stock_order2"), std::string::npos) << order_failure;
  EXPECT_EQ(order_failure.find("stock_balance_qry"), std::string::npos) << order_failure;
  EXPECT_NE(query_failure.find("@ stock_balance_qry"), std::string::npos) << query_failure;
}

// A send that finds the session lost restores it (connect, login) and then
// goes out on the new connection; one that finds it unrestorable sends
// nothing and says why.
TEST_F(ServerChannelTest, ASendRestoresALostSessionFirst) {
  state.stored_password.Store("secret");
  state.flags.Set(kInitialized | kCertVerified);  // the connection was lost
  auto server_side = std::async(std::launch::async, [&] {
    server.Accept();
    ServerFrame login, order;
    if (!server.ReadFrame(&login) || login.tr_code != net::kTrLogin) return std::string("no login");
    server.Reply(login.tr_code, login.handle, std::string(80, 'x'));
    if (!server.ReadFrame(&order)) return std::string("no order");
    return order.body;
  });
  const net::SendOutcome sent = channel.Send("stock_order2", "order", net::kTrStockOrder);
  EXPECT_TRUE(sent.sent()) << sent.error;
  EXPECT_EQ(server_side.get(), "order");
  EXPECT_TRUE(state.flags.Test(kConnected));

  session.LogOut();
  state.stored_password.Store("secret");
  state.flags.Set(kInitialized | kCertVerified);
  state.server.port = 0;  // nothing can be reached
  const net::SendOutcome refused = channel.Send("stock_order2", "order", net::kTrStockOrder);
  EXPECT_FALSE(refused.sent());
  EXPECT_EQ(refused.error.rfind("Error: ", 0), 0u) << refused.error;
}

}  // namespace
}  // namespace q6::testing
