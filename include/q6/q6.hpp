// The typed C++ layer over the component's exports (C++17 or later):
//
//   q6::Session session("DEMO000001", "demo1234");       // init_q6
//   session.register_certificate("certs/DEMO000001", "q6demo");
//   q6::TrackedOrder order = session.place(q6::StockOrder{
//       q6::Side::buy, "9A95", "1234567", "2330", 1, q6::Price("600")});
//   order = session.wait_until_done(order, std::chrono::seconds(10));
//   ...                                                   // log_out at the end
//
// Link the component (q6::q6x64 of find_package(q6), or pkg-config q6).
// docs/quickstart.md and docs/cpp.md tell more.
#pragma once

#include "q6.h"
#include "q6/error.hpp"
#include "q6/error_kinds.h"
#include "q6/orders.hpp"
#include "q6/price.hpp"
#include "q6/queries.hpp"
#include "q6/session.hpp"
#include "q6/text.hpp"
