// The check every record-builder case ends with: the refusal it expects, or
// a record of the layout's width with the fields the case names and every
// fixed field of the layout in place.
#pragma once

#include <array>
#include <string_view>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "orders/record_layout.h"

namespace q6::orders::testing {

template <class Id, size_t N>
void ExpectBuilt(const Built& built, std::string_view refusal, size_t width, const std::array<Field, N>& layout,
                 const std::vector<std::pair<Id, std::string_view>>& expect) {
  if (!refusal.empty()) {
    EXPECT_EQ(built.refusal(), refusal);
    return;
  }
  ASSERT_TRUE(built.ok()) << built.refusal();
  ASSERT_EQ(built.record().size(), width);
  for (const auto& [id, want] : expect) {
    EXPECT_EQ(FieldText(built.record(), FieldOf(layout, id)), want) << FieldOf(layout, id).name;
  }
  for (const Field& f : layout) {
    if (!f.fixed.empty()) {
      EXPECT_EQ(FieldText(built.record(), f), f.fixed) << f.name;
    }
  }
}

}  // namespace q6::orders::testing
