// Checks of one incoming record's fixed fields, each failing with a message
// that names the field, its offset and what stands there. The first
// failure's message is the one kept. Pure.
#pragma once

#include <string>
#include <string_view>
#include <utility>

#include "sim/records/record_field.h"

namespace q6sim {

class RecordCheck {
 public:
  // record and *error outlive the check.
  RecordCheck(std::string_view record, std::string* error) : r_(record), error_(error) {}

  bool Is(Field f, std::string_view want, const char* what) {
    if (f.In(r_) == want) return true;
    return Fail(std::string(what) + " at offset " + std::to_string(f.offset) + " is '" + std::string(f.In(r_)) +
                "', expected '" + std::string(want) + "'");
  }
  bool All(Field f, char c, const char* what) {
    if (AllOf(f.In(r_), c)) return true;
    return Fail(std::string(what) + " at offset " + std::to_string(f.offset) + " is '" + std::string(f.In(r_)) + "'");
  }
  bool Fail(std::string text) {
    if (error_->empty()) *error_ = std::move(text);
    return false;
  }
  std::string Text(Field f) const { return std::string(f.In(r_)); }

 private:
  std::string_view r_;
  std::string* error_;
};

}  // namespace q6sim
