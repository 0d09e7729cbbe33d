// The live web view of a running sandbox, on loopback only: a page that
// shows the sessions, each account's orders, fills and positions, the
// prices and the last frames, kept up to date by server-sent events, with
// buttons for the control commands.
//   GET  /         the page
//   GET  /state    the state as JSON
//   GET  /events   the state as JSON again whenever it changes (text/event-stream)
//   POST /command  one control command line in the body; the answer line back
// Owned by the program; serves from threads of its own until Stop.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

namespace q6sim {

class Server;

// The state the page shows, as JSON text.
std::string StateJson(const Server& server);

class WebView {
 public:
  explicit WebView(Server& server);
  ~WebView();
  WebView(const WebView&) = delete;
  WebView& operator=(const WebView&) = delete;

  // Listens on 127.0.0.1:port (0: a free port). False, with error, when it
  // cannot.
  bool Start(uint16_t port, std::string* error);
  uint16_t Port() const;
  void Stop();

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace q6sim
