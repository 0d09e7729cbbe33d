/*
 * Checks RecordWriter on a three-field, 9-byte layout: text fields are left-aligned and
 * blank-padded, numbers are zero-padded, WriteFixed puts in the fixed "XY", and a value wider than
 * its field leaves the bytes unchanged and makes Finish refuse.
 */
#include "orders/record_layout.h"

#include <utility>

#include <gtest/gtest.h>

#include "q6/texts.h"

namespace q6::orders {
namespace {

enum class Id { kA, kB, kC };
// Fields cover bytes 0-3, 3-5 and 5-9, so the layout tiles 9 bytes but not 10.
constexpr std::array<Field, 3> kFields{{{"a", 0, 3, {}}, {"b", 3, 2, "XY"}, {"c", 5, 4, {}}}};
static_assert(TilesRecord(kFields, 9));
static_assert(!TilesRecord(kFields, 10));

TEST(RecordWriter, AlignsPadsAndNeverSpillsIntoTheNextField) {
  RecordWriter w(kFields, 9);
  w.WriteFixed();
  w.Put(Id::kA, "ab");
  w.PutNumber(Id::kC, 42);
  EXPECT_EQ(w.bytes(), "ab XY0042");

  RecordWriter spilled = w;
  spilled.Put(Id::kA, "abcd");  // one too many
  EXPECT_EQ(spilled.bytes(), "ab XY0042");
  EXPECT_EQ(Finish(std::move(spilled)).refusal(), text::kOrderLengthWrong);

  Built built = Finish(std::move(w));
  ASSERT_TRUE(built.ok());
  EXPECT_EQ(built.record(), "ab XY0042");
}

}  // namespace
}  // namespace q6::orders
