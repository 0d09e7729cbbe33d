// The command line of the q6sim program, parsed apart from running it so
// that its rules can be tested. Pure: no I/O.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "sim/settings/config.h"

namespace q6sim {

struct Arguments {
  std::string config_path;  // empty: built-in defaults, no users
  std::string data_dir;     // empty: the folder of config_path
  bool quiet = false;
  bool no_verify = false;
  bool strict = false;
  bool help = false;
  bool trace_raw = false;
  // --port: the order port, the test port next to it and the control port
  // after that; 0 a free port for each.
  std::optional<uint16_t> port;
  // --web: serve the web view on this port (0: a free one).
  std::optional<uint16_t> web_port;
  // Ports given on the command line; they win over the settings file.
  std::optional<uint16_t> order_port, test_port, control_port;
};

// What the usage text says, for --help and for mistakes.
extern const char kUsage[];

// The arguments after the program name. None, with *error set, when one is
// unknown, lacks its value or has a bad one.
std::optional<Arguments> ParseArguments(const std::vector<std::string>& args, std::string* error);

// The switches and ports of arguments laid over the loaded settings.
void ApplyArguments(const Arguments& arguments, Config* config);

}  // namespace q6sim
