/*
 * Serves the sandbox's state to a browser over HTTP on loopback. Start registers four handlers on
 * one httplib server, binds, and runs its blocking listen loop on a thread of its own. Each event
 * stream polls StateJson once per interval and writes only when the JSON text changed. Stop sets
 * the shared stopping flag under the mutex, wakes every waiting stream, stops the server and joins
 * the thread; the destructor calls it.
 */
#include "sim/web/web_view.h"

#include <httplib.h>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

#include "sim/sim_server.h"
#include "sim/web/web_page.h"

namespace q6sim {
namespace {

// How often an open event stream looks for a change of state.
constexpr auto kPollInterval = std::chrono::milliseconds(200);
// POST /command keeps only the first 4096 bytes of a body and drops the rest without notice.
constexpr size_t kMaxCommand = 4096;

}  // namespace

struct WebView::Impl {
  explicit Impl(Server& s) : server(s) {}

  // Waits one poll interval; false once the view stops.
  bool Pause() {
    std::unique_lock<std::mutex> lock(mutex);
    // wait_for with a predicate returns the predicate's value, so true means stopping was set; a
    // spurious wakeup re-checks and waits again.
    return !stopped_cv.wait_for(lock, kPollInterval, [this] { return stopping; });
  }

  Server& server;
  httplib::Server http;
  std::thread thread;
  int port = 0;
  std::mutex mutex;  // guards stopping
  std::condition_variable stopped_cv;
  bool stopping = false;
};

WebView::WebView(Server& server) : impl_(std::make_unique<Impl>(server)) {}

WebView::~WebView() { Stop(); }

bool WebView::Start(uint16_t port, std::string* error) {
  Impl& v = *impl_;
  v.http.Get("/", [](const httplib::Request&, httplib::Response& res) {
    res.set_content(kWebPage, "text/html; charset=utf-8");
  });
  v.http.Get("/state", [&v](const httplib::Request&, httplib::Response& res) {
    res.set_content(StateJson(v.server), "application/json");
  });
  v.http.Get("/events", [&v](const httplib::Request&, httplib::Response& res) {
    res.set_header("Cache-Control", "no-cache");
    // Holds the last JSON sent on this stream, shared by every call of the provider below.
    auto last = std::make_shared<std::string>();
    // httplib calls this provider again while it returns true; false ends the stream.
    res.set_chunked_content_provider("text/event-stream", [&v, last](size_t, httplib::DataSink& sink) {
      std::string state = StateJson(v.server);
      if (state != *last) {
        *last = state;
        const std::string event = "data: " + state + "\n\n";
        // A failed write means the browser went away, so the stream ends.
        if (!sink.write(event.data(), event.size())) return false;
      }
      // Pause wakes at once on Stop's notify_all, so open streams end without waiting a full
      // interval.
      if (!v.Pause()) {
        sink.done();
        return false;
      }
      return true;
    });
  });
  v.http.Post("/command", [&v](const httplib::Request& req, httplib::Response& res) {
    std::string line = req.body.substr(0, kMaxCommand);
    while (!line.empty() && (line.back() == '\n' || line.back() == '\r')) line.pop_back();
    // Trailing CR and LF were trimmed so a body ending in a newline still counts as one line; an
    // inner newline is refused rather than run as several commands.
    if (line.find('\n') != std::string::npos) {
      res.status = 400;
      res.set_content("ERR one command per request", "text/plain; charset=utf-8");
      return;
    }
    res.set_content(v.server.Command(line), "text/plain; charset=utf-8");
  });
  // Port 0 lets httplib pick a free port and return it; a failed fixed bind becomes -1, so the
  // check below covers both failures.
  if (port == 0) {
    v.port = v.http.bind_to_any_port("127.0.0.1");
  } else {
    v.port = v.http.bind_to_port("127.0.0.1", port) ? port : -1;
  }
  if (v.port <= 0) {
    *error = "cannot listen on the web port " + std::to_string(port);
    return false;
  }
  // The thread holds v by reference; impl_ outlives it because the destructor joins it through
  // Stop.
  v.thread = std::thread([&v] { v.http.listen_after_bind(); });
  return true;
}

// A failed Start leaves -1 here, which is reported as 0.
uint16_t WebView::Port() const { return static_cast<uint16_t>(impl_->port > 0 ? impl_->port : 0); }

void WebView::Stop() {
  Impl& v = *impl_;
  {
    std::lock_guard<std::mutex> lock(v.mutex);
    v.stopping = true;
  }
  v.stopped_cv.notify_all();
  // This makes listen_after_bind return, so the join below can end.
  v.http.stop();
  if (v.thread.joinable()) v.thread.join();
}

}  // namespace q6sim
