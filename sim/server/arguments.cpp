#include "sim/server/arguments.h"

#include <charconv>

namespace q6sim {

const char kUsage[] =
    "usage: q6sim [--config FILE] [--data DIR] [--order-port N] [--test-port N]\n"
    "             [--control-port N] [--no-verify] [--strict] [--quiet]\n"
    "  --config FILE   settings (default: built-in, no users)\n"
    "  --data DIR      folder that relative paths in FILE start from\n"
    "                  (default: the folder of FILE)\n"
    "  --*-port N      override a port; 0 picks a free one\n"
    "  --no-verify     accept certificate registrations without checking signatures\n"
    "  --strict        record protocol violations (control command: violations)\n"
    "  --quiet         no frame trace on stdout\n";

namespace {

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
  static const PortFlag kPortFlags[] = {{"--order-port", &Arguments::order_port},
                                        {"--test-port", &Arguments::test_port},
                                        {"--control-port", &Arguments::control_port}};
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    const std::string* value = i + 1 < args.size() ? &args[i + 1] : nullptr;
    if (arg == "--quiet") {
      out.quiet = true;
    } else if (arg == "--no-verify") {
      out.no_verify = true;
    } else if (arg == "--strict") {
      out.strict = true;
    } else if (arg == "--help" || arg == "-h") {
      out.help = true;
    } else if ((arg == "--config" || arg == "--data") && value) {
      (arg == "--config" ? out.config_path : out.data_dir) = *value;
      ++i;
    } else {
      const PortFlag* flag = nullptr;
      for (const PortFlag& f : kPortFlags)
        if (arg == f.name) flag = &f;
      if (!flag || !value) {
        *error = value || flag ? "unknown argument " + arg : "missing value or unknown argument " + arg;
        return std::nullopt;
      }
      auto port = ParsePort(*value);
      if (!port) {
        *error = "bad port for " + arg;
        return std::nullopt;
      }
      out.*(flag->port) = *port;
      ++i;
    }
  }
  return out;
}

void ApplyArguments(const Arguments& arguments, Config* config) {
  if (arguments.order_port) config->order_port = *arguments.order_port;
  if (arguments.test_port) config->test_port = *arguments.test_port;
  if (arguments.control_port) config->control_port = *arguments.control_port;
  if (arguments.no_verify) config->verify_certificates = false;
  if (arguments.strict) config->strict = true;
}

}  // namespace q6sim
