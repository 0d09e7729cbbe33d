// A futures calendar spread: bought below its price it stays working and is
// cancelled; bought at its price it fills, with one fill report per leg.
#include <chrono>
#include <cstdlib>
#include <iostream>

#include "q6/q6.hpp"

using namespace std::chrono_literals;

int main() {
  const char* certificate = std::getenv("Q6_CERTIFICATES");
  try {
    // Any q6::Error thrown from here on, by login or by any later call, reaches the catch below
    // and gives exit code 1.
    q6::Session session("DEMO000001", "demo1234");
    session.register_certificate(certificate ? certificate : ".", "q6demo");
    const q6::Account futures = session.account('F').value();

    q6::FuturesOrder spread;
    spread.side = q6::Side::buy;
    spread.branch = futures.branch;
    spread.account = futures.account;
    spread.code = "TXFA7";
    // Only the first leg's code goes in code; the second leg's code goes here, and the two are
    // sent as one spread.
    spread.spread_with = "TXFB7";  // sent as TXFA7/B7
    spread.quantity = 1;
    spread.price = q6::Price(30);
    // place returns at once, so the state printed is the one at placement; at 30 the spread stays
    // working.
    q6::TrackedOrder order = session.place(spread);
    std::cout << "spread at 30: " << q6::state_name(order.state) << " as " << order.id.number << "\n";
    session.cancel(order);
    // cancel only asks; wait_until_done waits up to 30 s for the final state, which must be
    // cancelled.
    order = session.wait_until_done(order, 30s);
    std::cout << "after the cancel: " << q6::state_name(order.state) << "\n";
    if (order.state != q6::OrderState::cancelled) return 1;

    spread.price = q6::Price(35);
    // At 35 the spread fills, and each leg's fill and average price come back separately.
    order = session.wait_until_done(session.place(spread), 30s);
    std::cout << "spread at 35: " << q6::state_name(order.state) << ", leg 1 filled " << order.filled << " at "
              << order.average_price << ", leg 2 filled " << order.leg2_filled << " at " << order.leg2_average_price
              << "\n";
    return order.state == q6::OrderState::filled ? 0 : 1;
  } catch (const q6::Error& e) {
    std::cerr << e.what() << "\n";
    return 1;
  }
}
