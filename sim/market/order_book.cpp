/*
 * Keeps the run's orders, fills, spent tokens and pushed reports behind one mutex, which each
 * method holds for its whole body. Readers return copies, so a caller changes an order by copying
 * it out, editing it and writing it back with Update. Update replaces every entry with the same
 * sequence.
 */
#include "sim/market/order_book.h"

#include "sim/records/record_field.h"

namespace q6sim {

BookOrder OrderBook::Add(const std::string& user, const OrderRequest& order, const std::string& date,
                         const std::string& time) {
  std::lock_guard<std::mutex> lock(mutex_);
  BookOrder out;
  out.order = order;
  out.user = user;
  out.date = date;
  out.time = time;
  const int n = next_++;
  out.sequence = ZeroPadded(n, 6);
  // A letter first: the client reads the quantity before the futures order
  // number as up to six digits, so the number must not start with one.
  out.number = std::string(1, static_cast<char>('A' + (n - 1) / 9999 % 26)) + ZeroPadded((n - 1) % 9999 + 1, 4);
  out.working = order.quantity;
  orders_.push_back(out);
  return out;
}

std::optional<BookOrder> OrderBook::Find(const std::string& branch, const std::string& account,
                                         const std::string& sequence, const std::string& number) const {
  std::lock_guard<std::mutex> lock(mutex_);
  for (const BookOrder& o : orders_)
    if (o.order.branch == branch && o.order.account == account && o.sequence == sequence && o.number == number)
      return o;
  return std::nullopt;
}

void OrderBook::Update(const BookOrder& order) {
  std::lock_guard<std::mutex> lock(mutex_);
  for (BookOrder& o : orders_)
    if (o.sequence == order.sequence) o = order;
}

std::vector<BookOrder> OrderBook::Orders() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return orders_;
}

bool OrderBook::SpendToken(const std::string& user, const std::string& signed_content) {
  std::lock_guard<std::mutex> lock(mutex_);
  // set::insert reports false for a key already present, so only the first spend of the same user
  // and content returns true.
  return spent_tokens_.insert(user + '\n' + signed_content).second;
}

void OrderBook::LogReport(const std::string& user, const std::string& record) {
  std::lock_guard<std::mutex> lock(mutex_);
  reports_[user].push_back(record);
}

std::vector<std::string> OrderBook::Reports(const std::string& user) const {
  std::lock_guard<std::mutex> lock(mutex_);
  auto it = reports_.find(user);
  // A user with no reports gets an empty list.
  return it == reports_.end() ? std::vector<std::string>() : it->second;
}

int OrderBook::NextFillNumber() {
  std::lock_guard<std::mutex> lock(mutex_);
  return next_fill_++;
}

void OrderBook::AddFill(const FillRecord& fill) {
  std::lock_guard<std::mutex> lock(mutex_);
  fills_.push_back(fill);
}

std::vector<FillRecord> OrderBook::Fills() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return fills_;
}

}  // namespace q6sim
