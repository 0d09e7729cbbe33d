// An order request body: the signature token, the user id, the order
// record. Pure.
#pragma once

#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>

#include "sim/records/cert_token.h"

namespace q6sim {

struct OrderBody {
  CertToken token;
  std::string_view id;      // as sent: the user id padded to 10, or its first 10 bytes
  std::string_view record;
};

// login_user: the normalised id of the session. record_sizes: the record
// widths the TR carries. error says what does not fit.
std::optional<OrderBody> SplitOrderBody(std::string_view body, const std::string& login_user,
                                        std::initializer_list<size_t> record_sizes, std::string* error);

}  // namespace q6sim
