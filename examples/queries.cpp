// Queries as vectors of typed records: futures and options positions and
// orders, stock holdings and profit and loss, money figures, and the day's
// reports recalled from the server.
#include <cstdlib>
#include <iostream>

#include "q6/q6.hpp"

int main() {
  const char* certificate = std::getenv("Q6_CERTIFICATES");
  try {
    q6::Session session("DEMO000001", "demo1234");
    session.register_certificate(certificate ? certificate : ".", "q6demo");
    const q6::Account stock = session.account('S').value();
    const q6::Account futures = session.account('F').value();
    // The same date is the start and end of both date ranges below, so they cover this day only.
    const std::string today = q6::today();

    for (const q6::Position& p : session.positions(futures))
      std::cout << "position " << p.code << " " << p.quantity << " at " << p.price.value_or(q6::Price()) << "\n";
    for (const q6::OrderRecord& o : session.order_history(futures, today, today))
      std::cout << "order " << o.id.number << " " << o.code << " " << o.state << " filled " << o.filled << "\n";
    for (const q6::Holding& h : session.holdings(stock))
      std::cout << "holding " << h.code << " " << h.shares << " shares, average "
                << h.average_price.value_or(q6::Price()) << "\n";
    for (const q6::ProfitLoss& p : session.profit_loss(stock))
      std::cout << "profit and loss: cost " << p.cost.value_or(q6::Price()) << ", value "
                << p.value.value_or(q6::Price()) << ", profit " << p.profit.value_or(q6::Price()) << "\n";
    const q6::MoneyFigures day = session.day_info(futures);
    std::cout << "day information [" << day.text << "]: " << day.records.size() << " record(s)";
    // Both checks are needed before reading values[0] and values[1]: the record list may be empty,
    // and a record may hold fewer than two values.
    if (!day.records.empty() && day.records[0].values.size() > 1)
      std::cout << ", first figures " << day.records[0].values[0].value_or(q6::Price()) << " and "
                << day.records[0].values[1].value_or(q6::Price());
    std::cout << "\n";
    const q6::MoneyFigures history = session.history(futures, today, today);
    std::cout << "history: " << history.summary.size() << " summary figures, " << history.records.size()
              << " day(s)\n";
    std::cout << "recalled reports: " << session.recall().size() << "\n";
    // try_history returns an Outcome instead of throwing, so a refused range can be printed and
    // the run can go on; the range from 20000101 is expected to fail.
    q6::Outcome<q6::MoneyFigures> old = session.try_history(futures, "20000101", today);
    std::cout << "history since 2000: " << q6::kind_name(old.kind()) << ": "
              << (old ? "" : old.error().english()) << "\n";
    // The run fails if the day figures have no records, if the history summary does not hold
    // exactly 7 figures, or if the history since 2000 succeeded, since old converts to true on
    // success.
    return day.records.empty() || history.summary.size() != 7 || old ? 1 : 0;
  } catch (const q6::Error& e) {
    std::cerr << e.what() << "\n";
    return 1;
  }
}
