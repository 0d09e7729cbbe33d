#include "sim/records/order_body.h"

#include "sim/records/record_field.h"

namespace q6sim {

std::optional<OrderBody> SplitOrderBody(std::string_view body, const std::string& login_user,
                                        std::initializer_list<size_t> record_sizes, std::string* error) {
  std::string_view rest = body;
  std::string why;
  auto token = TakeCertToken(&rest, &why);
  if (!token) {
    *error = "signature token: " + why;
    return std::nullopt;
  }
  // The client pads its user id with blanks to at least 10 characters and
  // sends it whole or cut to 10.
  std::string padded = login_user;
  if (padded.size() < kBodyIdWidth) padded.resize(kBodyIdWidth, ' ');
  for (size_t size : record_sizes) {
    if (rest.size() < size) continue;
    std::string_view id = rest.substr(0, rest.size() - size);
    if (id == padded || id == std::string_view(padded).substr(0, kBodyIdWidth))
      return OrderBody{std::move(*token), id, rest.substr(id.size())};
  }
  *error = "after the token, " + std::to_string(rest.size()) + " bytes are not the user id " + login_user +
           " and a record of a known width";
  return std::nullopt;
}

}  // namespace q6sim
