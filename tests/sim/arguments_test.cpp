// The q6sim command line: what each switch sets, and what it refuses.
#include <gtest/gtest.h>

#include "sim/server/arguments.h"

namespace q6sim {
namespace {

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

TEST(Arguments, MistakesAreRefused) {
  const std::vector<std::vector<std::string>> cases = {
      {"--order-port"},           {"--order-port", "65536"}, {"--test-port", "-1"},
      {"--test-port", "12x"},     {"--config"},              {"--bogus"},
  };
  for (const auto& args : cases) {
    std::string error;
    EXPECT_FALSE(ParseArguments(args, &error)) << args[0];
    EXPECT_FALSE(error.empty());
  }
}

}  // namespace
}  // namespace q6sim
