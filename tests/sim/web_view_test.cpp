// The web view over HTTP: the page, the state as JSON after an order and a
// fill, and a control command posted as a button does.
#include <httplib.h>

#include <nlohmann/json.hpp>

#include "order_fixture.h"
#include "sim/web/web_view.h"

namespace q6sim::testing {
namespace {

class WebViewTest : public SimOrderTest {};


TEST_F(WebViewTest, ShowsTheStateAndTakesCommands) {
  WebView web(*server_);
  std::string error;
  ASSERT_TRUE(web.Start(0, &error)) << error;
  ASSERT_NE(web.Port(), 0);
  httplib::Client http("127.0.0.1", web.Port());

  auto page = http.Get("/");
  ASSERT_TRUE(page);
  EXPECT_EQ(page->status, 200);
  EXPECT_NE(page->body.find("EventSource('/events')"), std::string::npos);

  // A price set by a button, then the state shows it.
  auto answer = http.Post("/command", "price 2317 101.5", "text/plain");
  ASSERT_TRUE(answer);
  EXPECT_EQ(answer->body, "OK 2317 at 101.5");
  auto state = http.Get("/state");
  ASSERT_TRUE(state);
  auto json = nlohmann::json::parse(state->body);
  bool priced = false;
  for (const auto& p : json["prices"]) priced = priced || (p["product"] == "2317" && p["price"] == "101.5");
  EXPECT_TRUE(priced) << state->body;
  EXPECT_TRUE(json["sessions"].size() == 1 && json["sessions"][0]["logged_in"] == true) << state->body;
  EXPECT_FALSE(json["frames"].empty());

  answer = http.Post("/command", "sessions\nquit", "text/plain");
  ASSERT_TRUE(answer);
  EXPECT_EQ(answer->status, 400);
  EXPECT_FALSE(server_->WaitForQuit(0));
  web.Stop();
}

}  // namespace
}  // namespace q6sim::testing
