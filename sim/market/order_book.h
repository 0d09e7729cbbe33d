// The sandbox's working orders: every order accepted in this run, by
// account, with the order sequence and order number it was given, and the
// signing counters already spent per user. Thread-safe: the order
// connections of all users share one book.
#pragma once

#include <cstdint>
#include <map>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "sim/records/order_request.h"

namespace q6sim {

enum class OrderState { kWorking, kFilled, kCancelled };

struct BookOrder {
  OrderRequest order;        // as placed, with the price of its last change
  std::string user;
  std::string sequence;      // 6 digits
  std::string number;        // 5 characters: a letter and four digits
  std::string date;          // YYYYMMDD and HHMMSS when it was placed
  std::string time;
  int filled = 0;
  int64_t fill_price = 0;    // millionths: the average price of its fills
  int working = 0;           // quantity still working
  OrderState state = OrderState::kWorking;
};

// One fill of an order (a two-leg order's fill is one, priced as the pair).
struct FillRecord {
  std::string sequence, number, user;
  std::string product;       // as priced: the code, or the combined name of two legs
  char side = 'B';
  int quantity = 0;
  int64_t price = 0;         // millionths
  std::string fill_id;
  std::string time;          // HHMMSS
};

class OrderBook {
 public:
  // Gives the order its sequence and number and keeps it.
  BookOrder Add(const std::string& user, const OrderRequest& order, const std::string& date, const std::string& time);
  // The order of this account with this sequence and number, or none. The
  // number must match exactly: the futures/options cancel decoder drops the
  // blank its six-character field pads the number with.
  std::optional<BookOrder> Find(const std::string& branch, const std::string& account, const std::string& sequence,
                                const std::string& number) const;
  void Update(const BookOrder& order);
  std::vector<BookOrder> Orders() const;
  // False when this signed content was spent before by the user.
  bool SpendToken(const std::string& user, const std::string& signed_content);
  int NextFillNumber();
  void AddFill(const FillRecord& fill);
  std::vector<FillRecord> Fills() const;
  // The report records pushed to a user this run, oldest first (the day's
  // reports that a report recall returns).
  void LogReport(const std::string& user, const std::string& record);
  std::vector<std::string> Reports(const std::string& user) const;

 private:
  mutable std::mutex mutex_;  // guards everything below
  std::vector<BookOrder> orders_;
  std::set<std::string> spent_tokens_;  // user + '\n' + signed content
  int next_ = 1;
  int next_fill_ = 1;
  std::vector<FillRecord> fills_;
  std::map<std::string, std::vector<std::string>> reports_;  // by user
};

}  // namespace q6sim
