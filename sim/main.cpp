// q6sim: the sandbox order server as a program. See README.md.
#include <atomic>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "sim/sim_server.h"

namespace {

// Set by the signal handler and polled by the wait loop at the end of main.
std::atomic<bool> g_stop{false};

extern "C" void OnSignal(int) { g_stop = true; }

void Usage() {
  std::fprintf(stderr,
               "usage: q6sim [--config FILE] [--data DIR] [--order-port N] [--test-port N]\n"
               "             [--control-port N] [--no-verify] [--strict] [--quiet]\n"
               "  --config FILE   settings (default: built-in, no users)\n"
               "  --data DIR      folder that relative paths in FILE start from\n"
               "                  (default: the folder of FILE)\n"
               "  --*-port N      override a port; 0 picks a free one\n"
               "  --no-verify     accept certificate registrations without checking signatures\n"
               "  --strict        record protocol violations (control command: violations)\n"
               "  --quiet         no frame trace on stdout\n");
}

// Accepts only a whole decimal number from 0 to 65535. "80x", an empty string and "-1" fail; 0
// passes and asks the server for a free port.
bool ParsePort(const char* text, uint16_t* port) {
  char* end = nullptr;
  long value = std::strtol(text, &end, 10);
  if (end == text || *end != '\0' || value < 0 || value > 65535) return false;
  *port = static_cast<uint16_t>(value);
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  std::string config_path, data_dir;
  bool quiet = false, no_verify = false, strict = false;
  // -1 marks a port not given on the command line; the indexes follow port_flags.
  long ports[3] = {-1, -1, -1};
  const char* port_flags[3] = {"--order-port", "--test-port", "--control-port"};
  for (int i = 1; i < argc; ++i) {
    std::string arg = argv[i];
    // A value flag given as the last argument has no value, so it falls through to the usage text
    // and exit code 2.
    bool has_value = i + 1 < argc;
    if (arg == "--config" && has_value) {
      config_path = argv[++i];
    } else if (arg == "--data" && has_value) {
      data_dir = argv[++i];
    } else if (arg == "--quiet") {
      quiet = true;
    } else if (arg == "--no-verify") {
      no_verify = true;
    } else if (arg == "--strict") {
      strict = true;
    } else if (arg == "--help" || arg == "-h") {
      Usage();
      return 0;
    } else {
      bool matched = false;
      for (int p = 0; p < 3; ++p) {
        uint16_t port = 0;
        if (arg == port_flags[p] && has_value) {
          if (!ParsePort(argv[++i], &port)) {
            std::fprintf(stderr, "q6sim: bad port for %s\n", port_flags[p]);
            // Exit code 2 is for bad arguments or configuration, and 1 is for a server that fails
            // to start.
            return 2;
          }
          ports[p] = port;
          matched = true;
        }
      }
      if (!matched) {
        Usage();
        return 2;
      }
    }
  }

  q6sim::Config config;
  if (!config_path.empty()) {
    std::string error;
    auto loaded = q6sim::LoadConfig(config_path, data_dir, &error);
    if (!loaded) {
      std::fprintf(stderr, "q6sim: %s\n", error.c_str());
      return 2;
    }
    config = std::move(*loaded);
  }
  // Applied after loading, so command-line ports and switches override the configuration file.
  if (ports[0] >= 0) config.order_port = static_cast<uint16_t>(ports[0]);
  if (ports[1] >= 0) config.test_port = static_cast<uint16_t>(ports[1]);
  if (ports[2] >= 0) config.control_port = static_cast<uint16_t>(ports[2]);
  if (no_verify) config.verify_certificates = false;
  if (strict) config.strict = true;

  q6sim::TraceSink trace;
  // Quiet leaves the sink empty. Otherwise each trace line is written and flushed at once, so a
  // piped reader sees it immediately.
  if (!quiet) {
    trace = [](const std::string& line) {
      std::fwrite(line.data(), 1, line.size(), stdout);
      std::fputc('\n', stdout);
      std::fflush(stdout);
    };
  }
  std::signal(SIGINT, OnSignal);
  std::signal(SIGTERM, OnSignal);

  q6sim::Server server(std::move(config), nullptr, trace);
  std::string error;
  if (!server.Start(&error)) {
    std::fprintf(stderr, "q6sim: %s\n", error.c_str());
    return 1;
  }
  // Always printed, so scripts that asked for port 0 learn the ports.
  std::printf("q6sim ports: order %u test %u control %u\n", server.OrderPort(), server.TestPort(),
              server.ControlPort());
  std::fflush(stdout);
  // Runs until a signal sets g_stop or WaitForQuit reports a quit, checking g_stop between waits
  // of 100; Stop then runs in both cases.
  while (!g_stop && !server.WaitForQuit(100)) {
  }
  server.Stop();
  return 0;
}
