// The proxy tunnel: the pure pieces, scripted fake proxies for what a real
// proxy won't do, and a real tinyproxy with Basic authentication.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include "net/proxy_tunnel.h"
#include "net/tr_codes.h"
#include "net_loopback.h"
#include "support/temp_folder.h"

namespace q6::testing {
namespace {

// The cases cover Base64 padding: one byte gets two '=', two bytes get one, three get none. 57
// bytes make 19 three-byte groups, so exactly 76 characters and no padding.
TEST(ProxyCredentials, Base64AndTheBufferLimit) {
  struct Case {
    std::string joined, encoded;
  } cases[] = {{"f", "Zg=="}, {"fo", "Zm8="}, {"foo", "Zm9v"}, {"u:p", "dTpw"},
               {"user:pass", "dXNlcjpwYXNz"}};
  for (const Case& c : cases) EXPECT_EQ(net::Base64EncodeCredentials(c.joined), c.encoded);
  EXPECT_EQ(net::Base64EncodeCredentials(std::string(57, 'a')).size(), 76u);

  // An empty result means the credentials are accepted: 28 name bytes with 28 password bytes pass,
  // and one more password byte is refused with an "Error: " text.
  EXPECT_EQ(net::CheckProxyCredentials(std::string(28, 'a'), std::string(28, 'p')), "");
  const std::string refused = net::CheckProxyCredentials(std::string(28, 'a'), std::string(29, 'p'));
  // rfind with start 0 matches only at position 0, so this checks a prefix.
  EXPECT_EQ(refused.rfind("Error: ", 0), 0u);
}

// The status is read even with a lower-case "http" or extra spaces before it. A missing or
// non-numeric status, a line not starting with HTTP, or an empty line all give 0.
TEST(ProxyAnswer, StatusFromTheFirstLine) {
  struct Case {
    std::u16string line;
    int status;
  } cases[] = {{u"HTTP/1.0 200 Connection established", 200},
               {u"http/1.1 407 Proxy Authentication Required", 407},
               {u"HTTP/1.0     200 OK", 200},
               {u"HTTP/1.0", 0},
               {u"HTTP/1.0 abc", 0},
               {u"SSH-2.0-x 200", 0},
               {u"", 0}};
  for (const Case& c : cases) EXPECT_EQ(net::StatusFromFirstLine(c.line), c.status);

  // A match moves pos past the five characters "HTTP/", ignoring case, and returns that count. A
  // mismatch returns 0 and leaves pos where it was.
  size_t pos = 0;
  EXPECT_EQ(net::MatchHttpPrefix(u"hTtP/1.1", &pos), 5);
  EXPECT_EQ(pos, 5u);
  pos = 0;
  EXPECT_EQ(net::MatchHttpPrefix(u"HTTX/1.1", &pos), 0);
  EXPECT_EQ(pos, 0u);
}

TEST(ProxyAnswer, HeadIsReadLineByLineWhateverTheChunks) {
  const std::string answer = "HTTP/1.0 200 OK\r\nVia: x\r\n\r\nafter";
  // Every chunk size from 1 byte up to the whole answer, so "\r\n" and the blank line fall across
  // Feed calls in every possible way. The trailing "after" must not leak into the first line.
  for (size_t chunk = 1; chunk <= answer.size(); ++chunk) {
    net::ProxyAnswerHead head;
    for (size_t at = 0; at < answer.size(); at += chunk) {
      // The min trims the last chunk when the answer length is not a multiple of the chunk size.
      head.Feed(reinterpret_cast<const uint8_t*>(answer.data()) + at,
                std::min(chunk, answer.size() - at));
    }
    EXPECT_TRUE(head.Ended());
    EXPECT_EQ(head.FirstLine(), u"HTTP/1.0 200 OK") << chunk;
  }
}

// A scripted proxy: one answer per connection, in order.
class FakeProxy {
 public:
  struct Answer {
    std::string bytes;
    bool close = true;     // close after answering, else hold until the client goes
    bool endless = false;  // header lines without end instead of `bytes`
  };

  // Port 0 lets the system pick a free loopback port, which is written to port_. Serving starts at
  // once, one Accept per scripted answer.
  explicit FakeProxy(std::vector<Answer> answers) : answers_(std::move(answers)) {
    listener_ = platform::ListenLoopback(0, &port_);
    thread_ = std::thread([this] { Serve(); });
  }
  // Shutting the listener ends a blocked Accept, and shutting the clients ends blocked reads, so
  // join returns. Handles are closed only after the thread has stopped using them.
  ~FakeProxy() {
    platform::ShutdownSocket(listener_);
    {
      std::lock_guard<std::mutex> lock(mutex_);
      for (platform::SocketHandle s : clients_) platform::ShutdownSocket(s);
    }
    thread_.join();
    for (platform::SocketHandle s : clients_) platform::CloseSocket(s);
    platform::CloseSocket(listener_);
  }
  uint16_t Port() const { return port_; }
  std::vector<std::string> Requests() {
    std::lock_guard<std::mutex> lock(mutex_);
    return requests_;
  }

 private:
  // The request is read one byte at a time until the blank line, so nothing past the head is
  // consumed. It is recorded even when the client closes early. A failed Accept, as after the
  // destructor shuts the listener, ends serving.
  void Serve() {
    for (const Answer& answer : answers_) {
      const platform::SocketHandle s = platform::Accept(listener_);
      if (s == platform::kInvalidSocket) return;
      {
        std::lock_guard<std::mutex> lock(mutex_);
        clients_.push_back(s);
      }
      std::string request;
      char c;
      while (request.find("\r\n\r\n") == std::string::npos && platform::RecvSome(s, &c, 1) == 1) {
        request += c;
      }
      {
        std::lock_guard<std::mutex> lock(mutex_);
        requests_.push_back(request);
      }
      if (answer.endless) {
        // Each filler line is 10 + 100 + 2 = 112 bytes. Up to 100000 of them (about 11.2 MB) are
        // sent, stopping as soon as a send fails.
        const std::string line = "X-Filler: " + std::string(100, 'f') + "\r\n";
        for (int i = 0; i < 100000 && SendAll(s, line.data(), line.size()); ++i) {
        }
      } else {
        SendAll(s, answer.bytes.data(), answer.bytes.size());
      }
      if (answer.close) {
        platform::ShutdownSocket(s);
      } else {
        while (platform::RecvSome(s, &c, 1) > 0) {
        }
      }
    }
  }

  std::vector<Answer> answers_;
  platform::SocketHandle listener_ = platform::kInvalidSocket;
  uint16_t port_ = 0;
  std::mutex mutex_;  // guards clients_ and requests_
  std::vector<platform::SocketHandle> clients_;
  std::vector<std::string> requests_;
  std::thread thread_;
};

class ProxyTest : public TransportFixture {
 protected:
  ProxyTest() {
    state.server.proxy_address = "127.0.0.1";
    transport.Timings().proxy_quiet_ms = 50;
  }
  // For example, Failure(407) is "Proxy Connect failed due to result = 407, err = 0\r\n", the
  // exact socket_error text expected.
  static std::string Failure(int result) {
    return "Proxy Connect failed due to result = " + std::to_string(result) + ", err = 0\r\n";
  }
};

// A 407 makes the transport reconnect and send the request again with the stored credentials. Only
// one retry is made, so a second 407 fails with 407. A head that never ends, or no answer at all,
// fails with result 0.
TEST_F(ProxyTest, ScriptedProxies) {
  const std::string ok = "HTTP/1.0 200 Connection established\r\n\r\n";
  const std::string challenge = "http/1.1 407 Proxy Authentication Required\r\n\r\n";
  struct Case {
    const char* name;
    std::vector<FakeProxy::Answer> answers;
    int result;
    std::string error;
  } cases[] = {
      {"lower-case 407, then authorised", {{challenge}, {ok, false}}, 0, ""},
      {"two 407s", {{challenge}, {challenge}}, -1, Failure(407)},
      {"spaces before the status", {{"HTTP/1.0    200 OK\r\n\r\n", false}}, 0, ""},
      {"head that never ends", {{"", true, true}}, -1, Failure(0)},
      {"closes without answering", {{""}}, -1, Failure(0)},
  };
  state.server.proxy_auth = "dTpw";
  for (const Case& c : cases) {
    FakeProxy proxy(c.answers);
    state.server.proxy_port = proxy.Port();
    state.socket_error.Set("");
    EXPECT_EQ(transport.Connect(), c.result) << c.name;
    EXPECT_EQ(state.socket_error.Get(), c.error) << c.name;
    const std::vector<std::string> requests = proxy.Requests();
    // One request per scripted answer: this also proves there was no extra connection beyond the
    // script.
    ASSERT_EQ(requests.size(), c.answers.size()) << c.name;
    EXPECT_EQ(requests[0].rfind("CONNECT 127.0.0.1:" + std::to_string(server.Port()) + " HTTP/1.0\r\n", 0), 0u);
    EXPECT_EQ(requests[0].find("Proxy-Authorization"), std::string::npos) << c.name;
    if (requests.size() > 1) {
      EXPECT_NE(requests[1].find("\r\nProxy-Authorization: Basic dTpw\r\n"), std::string::npos);
    }
    // Disconnecting before the FakeProxy is destroyed lets a held answer's drain loop see the
    // close.
    transport.Disconnect();
  }
}

TEST_F(ProxyTest, UnreachableProxyLeavesAReason) {
  uint16_t port = 0;
  // Listening and then closing at once leaves a port where the connect is refused.
  platform::ShutdownAndClose(platform::ListenLoopback(0, &port));  // nothing listens there now
  state.server.proxy_port = port;
  EXPECT_EQ(transport.Connect(), -1);
  EXPECT_EQ(state.socket_error.Get().rfind("Proxy Connect failed: cannot reach 127.0.0.1:", 0), 0u)
      << state.socket_error.Get();
}

// tinyproxy in the foreground on a free loopback port, with Basic
// authentication, ended by its process id.
class Tinyproxy {
 public:
  // If tinyproxy is not found, started_ stays false and the test skips. A free port is found by a
  // brief listen, then handed to tinyproxy. `&` puts it in the background, and `$!` writes its
  // process id to a file. Started is true only once a connection to the port succeeds.
  Tinyproxy() {
    if (std::system("command -v tinyproxy >/dev/null 2>&1") != 0) return;
    platform::ShutdownAndClose(platform::ListenLoopback(0, &port_));
    folder_.Write("tinyproxy.conf", "Port " + std::to_string(port_) +
                                        "\nListen 127.0.0.1\nAllow 127.0.0.1\nTimeout 30\n"
                                        "BasicAuth user pass\nLogLevel Info\n");
    const std::string command = "tinyproxy -d -c '" + folder_.Path() + "tinyproxy.conf' > '" +
                                folder_.Path() + "tinyproxy.log' 2>&1 & echo $! > '" +
                                folder_.Path() + "tinyproxy.pid'";
    if (std::system(command.c_str()) != 0) return;
    std::ifstream(folder_.Path() + "tinyproxy.pid") >> pid_;
    started_ = pid_ > 0 && WaitFor([this] { return Listening(); });
  }
  // The kill runs only when a process id was read.
  ~Tinyproxy() {
    if (pid_ > 0) std::system(("kill " + std::to_string(pid_)).c_str());
  }
  bool Started() const { return started_; }
  uint16_t Port() const { return port_; }

 private:
  bool Listening() const {
    platform::SocketHandle s = platform::OpenTcpSocket();
    uint32_t loopback = 0;
    platform::ParseIPv4("127.0.0.1", &loopback);
    const bool up = platform::ConnectIPv4(s, loopback, port_) == 0;
    platform::ShutdownAndClose(s);
    return up;
  }

  TempFolder folder_;
  uint16_t port_ = 0;
  long pid_ = 0;
  bool started_ = false;
};

// Without credentials the proxy's 407 fails the connect. With the Base64 of "user:pass", the
// logged 407 retry follows and the tunnel opens. A frame sent through it reaches the loopback
// server, and its reply comes back.
TEST_F(ProxyTest, TunnelsThroughTinyproxyWithBasicAuthentication) {
  Tinyproxy proxy;
  if (!proxy.Started()) GTEST_SKIP() << "tinyproxy is not installed";
  state.server.proxy_port = proxy.Port();

  state.server.proxy_auth = "";
  EXPECT_EQ(transport.Connect(), -1);
  EXPECT_EQ(state.socket_error.Get(), Failure(407));

  state.server.proxy_auth = net::Base64EncodeCredentials("user:pass");
  state.socket_error.Set("");
  ASSERT_EQ(transport.Connect(), 0) << state.socket_error.Get();
  EXPECT_TRUE(Logged("connect failed due to Proxy Authenticate required, result = 407"));
  server.Accept();  // the tunnel's far end
  state.flags.Set(kConnected);
  const uint32_t h = transport.SendText("test", "through the tunnel", net::kTrFoOrderQuery).handle;
  ServerFrame frame;
  ASSERT_TRUE(server.ReadFrame(&frame));
  EXPECT_EQ(frame.body, "through the tunnel");
  ASSERT_TRUE(server.Reply(16208, h, "back again"));
  EXPECT_EQ(transport.ReadReply("test", 30000), "back again");
}

}  // namespace
}  // namespace q6::testing
