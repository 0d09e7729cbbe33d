// The configuration text: what it sets, where relative paths lead, which
// texts become code page 950, and how mistakes are reported.
#include <gtest/gtest.h>

#include "sim/settings/config.h"

namespace q6sim {
namespace {

// "示範" in UTF-8 (as written in the file) and in code page 950 (as served).
constexpr char kUtf8Sample[] = "\xe7\xa4\xba\xe7\xaf\x84";
constexpr char kBig5Sample[] = "\xa5\xdc\xbd\x64";

// The text mixes CRLF and LF line ends and ';' comments. The second argument of ParseConfig is the
// folder that relative paths are resolved against.
TEST(SimConfig, ReadsEverySection) {
  const std::string text = std::string() +
                           "; comment\n"
                           "[server]\n"
                           "order_port = 0\r\n"
                           "control_port = 9003\n"
                           "accepted_versions = 10010, 10011\n"
                           "version_numbers = 7, 8\n"
                           "expiry = 20271231\n"
                           "verify_certificates = off\n"
                           "ca = ca/ca.pem\n"
                           "compress_above = off\n"
                           "answer_registration = on\n"
                           "[user demo000001]\n"
                           "password = demo1234\n"
                           "login_flag = 3\n"
                           "certificate = /abs/cert.pem\n"
                           "account = S, 9A95, 1234567, " + kUtf8Sample + ", with comma\n"
                           "account = F, F000000, 7654321, futures\n"
                           "[refuse]\n40001 = 20000\n"
                           "[replies]\n16208 = " + kUtf8Sample + "\n"
                           "[faults]\ndo = delay 100\n";
  std::string error;
  auto config = ParseConfig(text, "/data", &error);
  ASSERT_TRUE(config) << error;
  EXPECT_EQ(config->order_port, 0);
  EXPECT_EQ(config->test_port, 7002);  // default kept
  EXPECT_EQ(config->control_port, 9003);
  // Listing versions turns accept_any_version off.
  EXPECT_FALSE(config->accept_any_version);
  EXPECT_EQ(config->accepted_versions, (std::vector<std::string>{"10010", "10011"}));
  EXPECT_EQ(config->version_numbers[0], 7u);
  EXPECT_EQ(config->expiry, "20271231");
  EXPECT_FALSE(config->verify_certificates);
  // The relative "ca/ca.pem" is joined to "/data", while the absolute certificate path below is
  // kept as written.
  EXPECT_EQ(config->ca, "/data/ca/ca.pem");
  EXPECT_FALSE(config->compress_above);
  EXPECT_TRUE(config->answer_registration);
  // The section names the user in lower case, yet lookup with upper case and trailing blanks finds
  // it. For the same reason, [user A] followed by [user a] is a duplicate further down.
  const User* user = config->FindUser("DEMO000001  ");
  ASSERT_NE(user, nullptr);
  // login_flag is kept as the character '3', not the number 3.
  EXPECT_EQ(user->login_flag, '3');
  EXPECT_EQ(user->certificate, "/abs/cert.pem");
  ASSERT_EQ(user->accounts.size(), 2u);
  // The fourth field takes the rest of the line, commas included, converted to code page 950.
  EXPECT_EQ(user->accounts[0].text, std::string(kBig5Sample) + ", with comma");
  EXPECT_EQ(user->accounts[1].market, 'F');
  EXPECT_EQ(user->accounts[1].branch, "F000000");
  // In [refuse], each key is a code that maps to a number.
  EXPECT_EQ(config->refusals.at(40001), 20000u);
  EXPECT_EQ(config->replies.at(16208), kBig5Sample);
  // Each [faults] line becomes a start command, and only its value is kept.
  EXPECT_EQ(config->start_commands, (std::vector<std::string>{"delay 100"}));
}

TEST(SimConfig, AccountTextIsCutWithoutSplittingACharacter) {
  std::string many;
  for (int i = 0; i < 21; ++i) many += kUtf8Sample;  // 42 characters, 84 bytes in code page 950
  std::string error;
  auto config = ParseConfig("[user U1]\naccount = S, 1, 2, A" + many + "\n", "", &error);
  ASSERT_TRUE(config) << error;
  const std::string& text = config->users[0].accounts[0].text;
  // The limit is 40 bytes. "A" takes 1 and each character 2, so 1 + 19 × 2 = 39, and the 20th
  // character would end past the limit.
  EXPECT_EQ(text.size(), 39u);  // "A" and 19 double-byte characters; the 20th would need byte 41
  // The last two bytes are one whole character, not half of one.
  EXPECT_EQ(text.substr(37), std::string(kBig5Sample).substr(0, 2));
}

TEST(SimConfig, ReportsTheLineOfAMistake) {
  struct Case {
    const char* text;
    const char* line;
  } cases[] = {
      {"[server]\norder_port = 70000\n", "line 2"},
      {"[server]\nnonsense = 1\n", "line 2"},
      {"key = 1\n", "line 1"},
      {"[nowhere]\n", "line 1"},
      {"[user TOOLONGUSERID]\n", "line 1"},
      {"[user A]\n[user a]\n", "line 2"},
      {"[user A]\naccount = X, 1, 2, t\n", "line 2"},
      {"[user A]\naccount = S, 12345678, 2, t\n", "line 2"},
      {"[server]\nexpiry = 2027\n", "line 2"},
      {"[refuse]\nabc = 1\n", "line 2"},
  };
  for (const Case& c : cases) {
    std::string error;
    EXPECT_FALSE(ParseConfig(c.text, "", &error)) << c.text;
    EXPECT_EQ(error.substr(0, 6), c.line) << c.text << " -> " << error;
  }
}

TEST(SimConfig, ShippedDemoConfigurationLoads) {
  std::string error;
  // "/certs" is the base folder, so the demo's certificate and CA paths resolve under it.
  auto config = LoadConfig(std::string(Q6_SOURCE_DIR) + "/sim/demo/q6sim.ini", "/certs", &error);
  ASSERT_TRUE(config) << error;
  const User* demo = config->FindUser("DEMO000001");
  ASSERT_NE(demo, nullptr);
  EXPECT_EQ(demo->password, "demo1234");
  ASSERT_EQ(demo->accounts.size(), 2u);
  EXPECT_EQ(demo->accounts[0].market, 'S');
  EXPECT_EQ(demo->accounts[0].branch, "9A95");
  EXPECT_EQ(demo->accounts[0].number, "1234567");
  EXPECT_EQ(demo->accounts[1].market, 'F');
  EXPECT_EQ(demo->accounts[1].branch, "F000000");
  EXPECT_EQ(demo->accounts[1].number, "7654321");
  EXPECT_EQ(demo->certificate, "/certs/DEMO000001/cert.pem");
  EXPECT_EQ(config->ca, "/certs/ca/ca.pem");
  EXPECT_TRUE(config->strict);
  // Prices are stored in millionths: 105.5 becomes 105'500000.
  EXPECT_EQ(config->prices.at("2317"), 105'500000);
  EXPECT_EQ(config->prices.at("TXFA7/B7"), 35'000000);
  EXPECT_EQ(config->day_figures.back(), -1500.5);
  ASSERT_EQ(config->history_days.size(), 2u);
  EXPECT_EQ(config->history_days[1].text, "20261211");
  ASSERT_EQ(config->holdings.size(), 1u);
  EXPECT_EQ(config->holdings[0].cost, 580'500000);
}

TEST(SimConfig, PricesAreDecimalsInMillionths) {
  struct Case {
    const char* text;
    std::optional<int64_t> value;
  } cases[] = {{"600", 600'000000}, {"12.5", 12'500000}, {"-3.25", -3'250000}, {"0.000001", 1},
               {"1.0000001", std::nullopt}, {"1.2x", std::nullopt}, {"", std::nullopt}, {".5", std::nullopt}};
  // At most six decimals are allowed, so 1.0000001 is refused. A digit must come before the point,
  // so ".5" is refused, and empty text is refused too.
  for (const Case& c : cases) EXPECT_EQ(ParsePrice(c.text), c.value) << c.text;
}

}  // namespace
}  // namespace q6sim
