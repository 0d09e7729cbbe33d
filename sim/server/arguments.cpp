/*
 * Parses the command line into Arguments and lays the result over a loaded Config. Switch flags
 * set a boolean, and --config and --data take the next argument. All five port flags go through a
 * table of member pointers, so one path parses and stores each of them. The first unknown flag,
 * missing value or bad port stops parsing with an error. ApplyArguments runs after the settings
 * are loaded: --port sets all three ports first, and the single-port flags then override it.
 */
#include "sim/server/arguments.h"

#include <charconv>

namespace q6sim {

const char kUsage[] =
    "usage: q6sim [--config FILE] [--data DIR] [--port N] [--order-port N] [--test-port N]\n"
    "             [--control-port N] [--web N] [--no-verify] [--strict] [--quiet] [--trace-raw]\n"
    "  --config FILE   settings (default: built-in, no users)\n"
    "  --data DIR      folder that relative paths in FILE start from\n"
    "                  (default: the folder of FILE)\n"
    "  --port N        order port N, test port N+1, control port N+2; 0: a free port each\n"
    "  --*-port N      override one port; 0 picks a free one\n"
    "  --web N         serve the live web view on 127.0.0.1:N (0: a free port)\n"
    "  --no-verify     accept certificate registrations without checking signatures\n"
    "  --strict        record protocol violations (control command: violations)\n"
    "  --quiet         no frame trace on stdout\n"
    "  --trace-raw     trace frames as header fields and body text instead of readable lines\n";

namespace {

// from_chars takes no sign and must consume the whole text: "8080x" fails at 'x', "" fails as
// empty, and "70000" parses but is over 65535.
std::optional<uint16_t> ParsePort(const std::string& text) {
  unsigned value = 0;
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (text.empty() || ec != std::errc() || end != text.data() + text.size() || value > 65535) return std::nullopt;
  return static_cast<uint16_t>(value);
}

}  // namespace

std::optional<Arguments> ParseArguments(const std::vector<std::string>& args, std::string* error) {
  Arguments out;
  struct PortFlag {
    const char* name;
    std::optional<uint16_t> Arguments::*port;
  };
  // Looked up by name; the member pointer says where the parsed port goes.
  static const PortFlag kPortFlags[] = {{"--port", &Arguments::port},
                                        {"--web", &Arguments::web_port},
                                        {"--order-port", &Arguments::order_port},
                                        {"--test-port", &Arguments::test_port},
                                        {"--control-port", &Arguments::control_port}};
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    // The next argument, whatever it is, is taken as the value: "--config --quiet" sets
    // config_path to "--quiet".
    const std::string* value = i + 1 < args.size() ? &args[i + 1] : nullptr;
    if (arg == "--quiet") {
      out.quiet = true;
    } else if (arg == "--no-verify") {
      out.no_verify = true;
    } else if (arg == "--strict") {
      out.strict = true;
    } else if (arg == "--trace-raw") {
      out.trace_raw = true;
    } else if (arg == "--help" || arg == "-h") {
      out.help = true;
    } else if ((arg == "--config" || arg == "--data") && value) {
      (arg == "--config" ? out.config_path : out.data_dir) = *value;
      ++i;
    } else {
      const PortFlag* flag = nullptr;
      for (const PortFlag& f : kPortFlags)
        if (arg == f.name) flag = &f;
      // Reached for an unknown flag, and for --config or --data at the end, since their branch
      // above needs a value.
      if (!flag || !value) {
        const bool takes_value = flag || arg == "--config" || arg == "--data";
        *error = takes_value ? "missing value for " + arg : "unknown argument " + arg;
        return std::nullopt;
      }
      auto port = ParsePort(*value);
      if (!port) {
        *error = "bad port for " + arg;
        return std::nullopt;
      }
      // N+2 must stay within 16 bits: 65533 gives a control port of 65535, while 65534 would wrap.
      if (arg == "--port" && *port > 65533) {
        *error = "--port needs room for two more ports after it";
        return std::nullopt;
      }
      // Stores into whichever optional the table row names.
      out.*(flag->port) = *port;
      ++i;
    }
  }
  return out;
}

void ApplyArguments(const Arguments& arguments, Config* config) {
  if (arguments.port) {
    const uint16_t base = *arguments.port;
    config->order_port = base;
    // 0 stays 0 for all three ports, so each gets its own free port; otherwise N+1 and N+2.
    config->test_port = base ? static_cast<uint16_t>(base + 1) : 0;
    config->control_port = base ? static_cast<uint16_t>(base + 2) : 0;
  }
  // Applied after --port, so a single-port flag wins over the base.
  if (arguments.order_port) config->order_port = *arguments.order_port;
  if (arguments.test_port) config->test_port = *arguments.test_port;
  if (arguments.control_port) config->control_port = *arguments.control_port;
  // Switches only override in one direction; an absent flag leaves the config's own value.
  if (arguments.no_verify) config->verify_certificates = false;
  if (arguments.strict) config->strict = true;
  if (arguments.trace_raw) config->trace_raw = true;
}

}  // namespace q6sim
