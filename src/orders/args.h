// The text arguments of the order exports (core/export_args.h) and the
// one number reading only the orders need.
#pragma once

#include <string_view>

#include "core/export_args.h"

namespace q6::orders {

using args::Arg;
using args::ArgOf;
using args::AtMost;
using args::HasLength;
using args::LeadingInteger;
using args::TextOf;

// True when the text, read as a decimal number the way the C runtime's atof
// reads it (blanks, sign, digits, one '.', digits), is greater than 0. A
// text that is not a number counts as 0. Independent of the C locale.
bool DecimalIsPositive(std::string_view text);

}  // namespace q6::orders
