// What a request's send came to: the handle its reply will carry, or the
// text of the failure that kept it from going out (naming the call that
// sent it). The orders and the queries hand this text on as their result.
#pragma once

#include <cstdint>
#include <string>

namespace q6::net {

struct SendOutcome {
  uint32_t handle = 0;
  std::string error;  // empty when sent
  bool sent() const { return handle != 0; }
};

}  // namespace q6::net
