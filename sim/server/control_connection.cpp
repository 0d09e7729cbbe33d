// The control port: one command per line (UTF-8, LF or CRLF), one answer
// line each. "quit" answers, asks the owner to stop, and ends the
// connection.
#include "sim/server/server_core.h"
#include "sim/sim_server.h"
#include "sim/control/trace_format.h"

namespace q6sim {
namespace {

constexpr size_t kMaxLine = 1u << 22;

}  // namespace

void ServeControlConnection(ServerCore& core, PeerSocket& connection) {
  const std::string id = "#" + std::to_string(connection.id());
  std::string pending;
  char buffer[4096];
  for (;;) {
    size_t end;
    while ((end = pending.find('\n')) == std::string::npos) {
      if (pending.size() > kMaxLine) return;
      int n = connection.ReceiveSome(buffer, sizeof buffer);
      if (n <= 0) return;
      pending.append(buffer, static_cast<size_t>(n));
    }
    std::string line = pending.substr(0, end);
    pending.erase(0, end + 1);
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.empty()) continue;
    core.tracer().Line(id + " control: " + line.substr(0, 200) + (line.size() > 200 ? "..." : ""));
    std::string answer = core.owner().Command(line);
    if (!connection.SendAll(answer + "\n")) return;
    if (line == "quit") return;
  }
}

}  // namespace q6sim
