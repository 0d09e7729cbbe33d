// q6sim: the sandbox order server as a program. See README.md.
#include <atomic>
#include <csignal>
#include <cstdio>
#include <string>
#include <vector>

#include "sim/server/arguments.h"
#include "sim/sim_server.h"
#include "sim/web/web_view.h"

namespace {

// Set by the signal handler and polled by the wait loop at the end of main.
std::atomic<bool> g_stop{false};

// Only stores the atomic flag.
extern "C" void OnSignal(int) { g_stop = true; }

}  // namespace

int main(int argc, char** argv) {
  std::string error;
  auto arguments = q6sim::ParseArguments(std::vector<std::string>(argv + 1, argv + argc), &error);
  if (!arguments) {
    std::fprintf(stderr, "q6sim: %s\n%s", error.c_str(), q6sim::kUsage);
    // Exit code 2 for bad arguments or settings, 1 when a port or the web view cannot start.
    return 2;
  }
  if (arguments->help) {
    std::fputs(q6sim::kUsage, stderr);
    return 0;
  }

  q6sim::Config config;
  if (!arguments->config_path.empty()) {
    // An empty data_dir is passed through as is.
    auto loaded = q6sim::LoadConfig(arguments->config_path, arguments->data_dir, &error);
    if (!loaded) {
      std::fprintf(stderr, "q6sim: %s\n", error.c_str());
      return 2;
    }
    config = std::move(*loaded);
  }
  // After loading, so command-line ports and switches win over the file.
  q6sim::ApplyArguments(*arguments, &config);

  // Left empty under --quiet.
  q6sim::TraceSink trace;
  if (!arguments->quiet) {
    trace = [](const std::string& line) {
      std::fwrite(line.data(), 1, line.size(), stdout);
      std::fputc('\n', stdout);
      std::fflush(stdout);
    };
  }
  std::signal(SIGINT, OnSignal);
  std::signal(SIGTERM, OnSignal);

  q6sim::Server server(std::move(config), nullptr, trace);
  if (!server.Start(&error)) {
    std::fprintf(stderr, "q6sim: %s\n", error.c_str());
    return 1;
  }
  q6sim::WebView web(server);
  if (arguments->web_port && !web.Start(*arguments->web_port, &error)) {
    std::fprintf(stderr, "q6sim: %s\n", error.c_str());
    return 1;
  }
  // Always printed, so scripts that asked for port 0 learn the ports. Fields
  // are only ever appended to this line.
  std::printf("q6sim ports: order %u test %u control %u", server.OrderPort(), server.TestPort(), server.ControlPort());
  if (arguments->web_port) std::printf(" web %u", web.Port());
  std::printf("\n");
  std::fflush(stdout);
  // Waits at most 100 ms per round, so a signal is noticed within about that time even when no
  // quit arrives.
  while (!g_stop && !server.WaitForQuit(100)) {
  }
  // The web view stops before the server it reads from.
  web.Stop();
  server.Stop();
  return 0;
}
