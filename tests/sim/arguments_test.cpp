// The q6sim command line: what each switch sets, and what it refuses.
#include <gtest/gtest.h>

#include <tuple>

#include "sim/server/arguments.h"

namespace q6sim {
namespace {

// Parsing keeps the switches apart from Config until ApplyArguments lays them over it, and only
// the ports that were given overwrite the file's values.
TEST(Arguments, SwitchesAndPortsLayOverTheSettings) {
  std::string error;
  auto parsed = ParseArguments({"--config", "a.ini", "--data", "d", "--order-port", "0", "--control-port", "7103",
                                "--strict", "--no-verify", "--quiet"},
                               &error);
  ASSERT_TRUE(parsed) << error;
  EXPECT_EQ(parsed->config_path, "a.ini");
  EXPECT_EQ(parsed->data_dir, "d");
  EXPECT_TRUE(parsed->quiet);
  Config config;
  config.test_port = 7202;
  ApplyArguments(*parsed, &config);
  EXPECT_EQ(config.order_port, 0);
  EXPECT_EQ(config.test_port, 7202);  // not given: the file's value stays
  EXPECT_EQ(config.control_port, 7103);
  EXPECT_TRUE(config.strict);
  EXPECT_FALSE(config.verify_certificates);
}

TEST(Arguments, PortSetsAllThreeAndWebIsSeparate) {
  // --port base sets order to base, test to base + 1 and control to base + 2, so 7101 gives 7101,
  // 7102 and 7103. A base of 0 leaves all three at 0 rather than 0, 1 and 2.
  for (auto [base, order, test, control] : {std::tuple{0, 0, 0, 0}, std::tuple{7101, 7101, 7102, 7103}}) {
    std::string error;
    auto parsed = ParseArguments({"--port", std::to_string(base), "--web", "0", "--trace-raw"}, &error);
    ASSERT_TRUE(parsed) << error;
    Config config;
    ApplyArguments(*parsed, &config);
    EXPECT_EQ(config.order_port, order);
    EXPECT_EQ(config.test_port, test);
    EXPECT_EQ(config.control_port, control);
    EXPECT_TRUE(config.trace_raw);
    // The web port is read from the parsed arguments, not from Config.
    EXPECT_EQ(parsed->web_port, 0);
  }
}

TEST(Arguments, MistakesAreRefused) {
  const struct {
    std::vector<std::string> args;
    std::string error;
  } cases[] = {
      {{"--order-port"}, "missing value for --order-port"},
      {{"--web"}, "missing value for --web"},
      {{"--config"}, "missing value for --config"},
      {{"--bogus"}, "unknown argument --bogus"},
      {{"--bogus", "1"}, "unknown argument --bogus"},
      {{"--order-port", "65536"}, "bad port for --order-port"},
      {{"--test-port", "-1"}, "bad port for --test-port"},
      {{"--test-port", "12x"}, "bad port for --test-port"},
      {{"--port", "65534"}, "--port needs room for two more ports after it"},
  };
  // Each mistake must fail with exactly this error text. For --port 65534, base + 2 would be
  // 65536, past 65535.
  for (const auto& c : cases) {
    std::string error;
    EXPECT_FALSE(ParseArguments(c.args, &error)) << c.args[0];
    EXPECT_EQ(error, c.error);
  }
}

}  // namespace
}  // namespace q6sim
