// Options: one series bought at its price fills; a combination of two calls
// (buy one strike, sell the next) is sent IOC (a combination may not be
// ROD); without a price for the pair it does not fill and is cancelled. A
// pair that forms no permitted combination is refused before sending.
#include <chrono>
#include <cstdlib>
#include <iostream>

#include "q6/q6.hpp"

using namespace std::chrono_literals;

int main() {
  const char* certificate = std::getenv("Q6_CERTIFICATES");
  try {
    q6::Session session("DEMO000001", "demo1234");
    session.register_certificate(certificate ? certificate : ".", "q6demo");
    const q6::Account account = session.account('F').value();

    q6::OptionsOrder call;
    call.branch = account.branch;
    call.account = account.account;
    call.series = "TXO17500L7";  // product TXO, strike 17500, December call, year 7
    call.quantity = 1;
    call.price = q6::Price("120.5");
    q6::TrackedOrder single = session.wait_until_done(session.place(call), 30s);
    std::cout << "one series: " << q6::state_name(single.state) << " at " << single.average_price << "\n";

    q6::OptionsOrder combination = call;
    combination.price = q6::Price(3);
    combination.time_in_force = q6::TimeInForce::ioc;
    combination.second_leg = q6::OptionsLeg{q6::Side::sell, "TXO17600L7"};
    q6::TrackedOrder pair = session.wait_until_done(session.place(combination), 30s);
    std::cout << "combination: " << q6::state_name(pair.state) << " [" << pair.message << "]\n";

    combination.second_leg = q6::OptionsLeg{q6::Side::buy, "TXO17500L7"};  // the same leg twice
    q6::Outcome<q6::TrackedOrder> refused = session.try_place(combination);
    std::cout << "same leg twice: " << q6::kind_name(refused.kind()) << ": "
              << (refused ? "" : refused.error().text()) << "\n";
    return single.state == q6::OrderState::filled && pair.state == q6::OrderState::cancelled &&
                   refused.kind() == q6::Kind::refused
               ? 0
               : 1;
  } catch (const q6::Error& e) {
    std::cerr << e.what() << "\n";
    return 1;
  }
}
