// Stock orders: a limit buy below the market stays working; its price is
// changed and it is cancelled; a buy at the market price fills at once.
#include <chrono>
#include <cstdlib>
#include <iostream>

#include "q6/q6.hpp"

using namespace std::chrono_literals;

void Show(const char* what, const q6::TrackedOrder& o) {
  std::cout << what << ": order " << o.id.sequence << "/" << o.id.number << " " << q6::state_name(o.state)
            << ", price " << o.price << ", filled " << o.filled << " at " << o.average_price << " [" << o.message
            << "]\n";
}

int main() {
  const char* certificate = std::getenv("Q6_CERTIFICATES");
  try {
    q6::Session session("DEMO000001", "demo1234");
    session.register_certificate(certificate ? certificate : ".", "q6demo");
    const q6::Account stock = session.account('S').value();

    q6::StockOrder buy{q6::Side::buy, stock.branch, stock.account, "2330", 1, q6::Price("580")};
    q6::TrackedOrder order = session.place(buy);
    Show("placed", order);
    // The change's acknowledgement carries the new price; the tracked order
    // shows it once the change's report has been taken.
    const q6::Acknowledgement changed = session.change_price(order, q6::Price("590.5"));
    std::cout << "price changed: order " << changed.id.sequence << "/" << changed.id.number << " now at "
              << (changed.price ? changed.price->text() : "?") << " [" << changed.message << "]\n";
    session.cancel(order);
    order = session.wait_until_done(order, 30s);
    Show("cancel asked", order);
    if (order.state != q6::OrderState::cancelled) return 1;

    buy.price = q6::Price(600);
    buy.quantity = 2;
    order = session.wait_until_done(session.place(buy), 30s);
    Show("at the market", order);
    return order.state == q6::OrderState::filled && order.filled == 2 ? 0 : 1;
  } catch (const q6::Error& e) {
    std::cerr << e.what() << "\n";
    return 1;
  }
}
