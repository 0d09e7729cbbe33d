// The text arguments of the query exports (core/export_args.h) and how a
// parameter log line shows them.
#pragma once

#include <string>

#include "core/export_args.h"

namespace q6::queries {

using args::Arg;
using args::ArgOf;
using args::AtMost;
using args::HasLength;
using args::LeadingInteger;
using args::TextOf;

// As a parameter log line shows it: "(null)" for a missing argument.
inline std::string Shown(const Arg& arg) { return arg ? std::string(*arg) : std::string("(null)"); }

}  // namespace q6::queries
