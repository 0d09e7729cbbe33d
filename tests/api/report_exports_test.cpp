// The response store through the exports a client program calls.
#include <gtest/gtest.h>

#include <string>

#include "api/process.h"
#include "q6.h"
#include "q6/texts.h"
#include "reports/response_store.h"

namespace {

using q6::reports::kRecordWidth;
using q6::reports::ResponseStore;

std::string Take(q6_result r) {
  std::string s(reinterpret_cast<const char*>(r), q6_result_length(r));
  q6_free_result(r);
  return s;
}

// Pads a record with spaces to kRecordWidth; the record must not be longer than that.
std::string Padded(const std::string& record) { return record + std::string(kRecordWidth - record.size(), ' '); }

// The process's own store, emptied before each test.
class StoreExports : public ::testing::Test {
 protected:
  void SetUp() override {
    while (check_response_buffer() == 1) Take(timer_response_log());
  }
  ResponseStore& store_ = q6::TheProcess().responses;
};

TEST_F(StoreExports, ReadsOldestFirstAndTheLogLeavesTheStoreAsItWas) {
  store_.AddResponse("9501first");
  store_.AddResponse("9501second");
  store_.AddResponse("9501third");
  EXPECT_EQ(check_response_buffer(), 1);

  std::string all = Take(get_response_log());
  // Three records of 246 bytes each: 3 × 246 = 738.
  EXPECT_EQ(all.size(), 738u);
  EXPECT_EQ(all, Padded("9501first") + Padded("9501second") + Padded("9501third"));
  // get_response_log reads every record without removing any; timer_response_log below removes the
  // oldest one per call.
  EXPECT_EQ(Take(get_response_log()), all);

  EXPECT_EQ(Take(timer_response_log()), Padded("9501first"));
  EXPECT_EQ(Take(timer_response_log()), Padded("9501second"));
  EXPECT_EQ(Take(timer_response_log()), Padded("9501third"));
  EXPECT_EQ(Take(timer_response_log()), q6::text::kNoReports);
  EXPECT_EQ(Take(get_response_log()), q6::text::kNoReports);
  EXPECT_EQ(check_response_buffer(), 0);
}

TEST_F(StoreExports, FifoPadsShortRecordsAndCutsLongOnes) {
  // A 223-byte record comes back padded with 23 spaces to 246 bytes.
  const std::string converted(223, 'c');
  std::string long_record(300, 'x');
  // Index 245 is the last of the 246 bytes kept, so the L shows exactly where the cut falls.
  long_record[245] = 'L';  // last character kept
  struct Case {
    std::string record;
    std::string written;
  };
  for (const Case& c : {Case{converted, converted + std::string(23, ' ')},
                        Case{long_record, long_record.substr(0, 246)}}) {
    store_.AddResponse(c.record);
    char buffer[400];
    std::fill(std::begin(buffer), std::end(buffer), '#');
    // fifo_response writes 246 bytes and a zero terminator, returns 246 and removes the record.
    EXPECT_EQ(fifo_response(buffer), 246);
    EXPECT_EQ(std::string(buffer, 246), c.written);
    EXPECT_EQ(buffer[246], '\0');
    EXPECT_EQ(buffer[247], '#');  // nothing written past the terminator
    EXPECT_EQ(check_response_buffer(), 0);
  }
  char untouched[4] = "abc";
  // With the store empty, fifo_response answers 0 and leaves the buffer as it was.
  EXPECT_EQ(fifo_response(untouched), 0);
  EXPECT_STREQ(untouched, "abc");
}

TEST_F(StoreExports, EveryOtherReadCutsTo246AndNullBufferRemovesNothing) {
  std::string long_record(300, 'y');
  store_.AddResponse(long_record);
  // A null buffer answers 0 and removes nothing, so both log reads still see the record.
  EXPECT_EQ(fifo_response(nullptr), 0);
  EXPECT_EQ(Take(get_response_log()), long_record.substr(0, 246));
  EXPECT_EQ(Take(timer_response_log()), long_record.substr(0, 246));
}

TEST(ReportEvent, NameCarriesTheLowBitsOfTheModuleHandleInUpperCase) {
  // The name is Global\q6rsp followed by the handle's low 32 bits as eight upper-case hex digits:
  // 0x00007ffa4abcdef0 gives 4ABCDEF0, and 0x10 gives 00000010.
  EXPECT_EQ(q6::reports::ReportEventName(0x00007ffa4abcdef0), "Global\\q6rsp4ABCDEF0");
  EXPECT_EQ(q6::reports::ReportEventName(0x10), "Global\\q6rsp00000010");
  EXPECT_EQ(Take(get_response_evtname()), q6::reports::ReportEventName(q6::TheProcess().module_handle));
}

}  // namespace
