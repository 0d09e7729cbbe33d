// Your first program: log in, register the certificate, buy one lot of
// 2330, see it filled, list the holdings; the session logs out as it ends.
#include <chrono>
#include <cstdlib>
#include <iostream>

#include "q6/q6.hpp"

int main() {
  const char* certificate = std::getenv("Q6_CERTIFICATES");  // the folder of Moravel.pfx
  try {
    q6::Session session("DEMO000001", "demo1234");
    session.register_certificate(certificate ? certificate : ".", "q6demo");
    const q6::Account stock = session.account('S').value();
    q6::TrackedOrder order = session.place(
        q6::StockOrder{q6::Side::buy, stock.branch, stock.account, "2330", 1, q6::Price("600")});
    order = session.wait_until_done(order, std::chrono::seconds(30));
    std::cout << "order " << order.id.number << ": " << q6::state_name(order.state) << ", " << order.filled
              << " lot at " << order.average_price << "\n";
    for (const q6::Holding& h : session.holdings(stock)) std::cout << h.code << ": " << h.shares << " shares\n";
    return order.state == q6::OrderState::filled ? 0 : 1;
  } catch (const q6::Error& e) {
    std::cerr << e.what() << "\n";
    return 1;
  }
}
