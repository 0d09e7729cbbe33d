// The component as a customer's program loads it: a copy of the shared
// library in a folder of its own, beside its q6.ini and the signing
// library, opened at run time and called only through its C exports.
#pragma once

#include <string>

#include "q6.h"

namespace q6soak {

struct Exports {
  decltype(&::q6_result_length) result_length = nullptr;
  decltype(&::q6_free_result) free_result = nullptr;
  decltype(&::q6_close_event) close_event = nullptr;
  decltype(&::init_q6) init = nullptr;
  decltype(&::log_out) log_out = nullptr;
  decltype(&::add_acc_ca) add_acc_ca = nullptr;
  decltype(&::stock_order2) stock_order2 = nullptr;
  decltype(&::get_response) get_response = nullptr;
  decltype(&::get_response_evt) get_response_evt = nullptr;
  decltype(&::fifo_response) fifo_response = nullptr;

  // The result's bytes; frees the result.
  std::string Take(q6_result r) const;
};

class CustomerLibrary {
 public:
  // Copies library_file into folder (which already holds q6.ini and the
  // signing library) and loads the copy. False with error on failure.
  bool Load(const std::string& library_file, const std::string& folder, std::string* error);
  const Exports& exports() const { return exports_; }
  // Never unloaded: a thread the component left behind would run on
  // unmapped code. The run checks that none is left instead.

 private:
  Exports exports_;
};

}  // namespace q6soak
