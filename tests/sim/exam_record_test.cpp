// The certification-test record: check bytes and descrambling, on their own
// and through the test port.
#include <gtest/gtest.h>

#include "sim/records/exam_record.h"
#include "sim/sim_server.h"
#include "sim/wire/tr_codes.h"
#include "sim_client.h"

namespace q6sim {
namespace {

// Builds a record the way a client must: fields, check byte 1 over the
// plain bytes, XOR with it, check byte 2 over the scrambled bytes.
std::string ScrambledRecord() {
  std::string r(kExamRecordSize, '\0');
  r.replace(0, 10, "A123456789");
  r.replace(13, 4, "9A95");
  r.replace(20, 7, "1234567");
  r.replace(27, 9, "127.0.0.1");
  const std::string content = "1,2330,1000,B,ROD,LMT,2,TXFA6,1,S,IOC,MKT";
  r.replace(42, content.size(), content);
  r[107] = 10, r[108] = 27, r[109] = 19;
  r[110] = 0x78, r[111] = 0x56, r[112] = 0x34, r[113] = 0x12;
  const char key = static_cast<char>(Crc8(std::string_view(r).substr(0, 114)));
  r[114] = key;
  for (size_t i = 0; i < 114; ++i) r[i] = static_cast<char>(r[i] ^ key);
  r[115] = static_cast<char>(Crc8(std::string_view(r).substr(0, 115)));
  return r;
}

TEST(SimExamRecord, Crc8CheckValue) { EXPECT_EQ(Crc8("123456789"), 0xF4); }

TEST(SimExamRecord, DescramblesFieldsAndConfirmsBothChecks) {
  ExamRecord r = DecodeExamRecord(ScrambledRecord());
  EXPECT_TRUE(r.check1_ok);
  EXPECT_TRUE(r.check2_ok);
  EXPECT_EQ(r.user, "A123456789");
  EXPECT_EQ(r.branch, "9A95");
  EXPECT_EQ(r.account, "1234567");
  EXPECT_EQ(r.ip, "127.0.0.1");
  EXPECT_EQ(r.content, "1,2330,1000,B,ROD,LMT,2,TXFA6,1,S,IOC,MKT");
  EXPECT_EQ(r.hour * 10000 + r.minute * 100 + r.second, 102719);
  EXPECT_EQ(r.random, 0x12345678u);
}

TEST(SimExamRecord, DamageIsCaughtByTheRightCheck) {
  struct Case {
    size_t byte;
    bool check1_ok;
    bool check2_ok;
  } cases[] = {
      {3, false, false},   // a scrambled data byte: both sums change
      {114, false, false},  // the scrambling key itself
      {115, true, false},  // only the outer check byte
  };
  for (const Case& c : cases) {
    std::string wire = ScrambledRecord();
    wire[c.byte] = static_cast<char>(wire[c.byte] ^ 0x40);
    ExamRecord r = DecodeExamRecord(wire);
    EXPECT_EQ(r.check1_ok, c.check1_ok) << "byte " << c.byte;
    EXPECT_EQ(r.check2_ok, c.check2_ok) << "byte " << c.byte;
  }
}

TEST(SimExamRecord, TestPortRecordsTheSubmissionAndItsFrame) {
  Config config;
  config.order_port = config.test_port = config.control_port = 0;
  Server server(config);
  ASSERT_TRUE(server.Start());
  const std::string frame = testing::SimClient::Frame(kTrExam, "A123456789", kExamHandle, ScrambledRecord());
  {
    testing::SimClient client(server.TestPort());
    ASSERT_TRUE(client.SendRaw(frame));
  }
  ASSERT_TRUE(server.WaitForExams(1, 10000));
  auto exams = server.Exams();
  EXPECT_EQ(exams[0].record.user, "A123456789");
  EXPECT_TRUE(exams[0].record.check1_ok && exams[0].record.check2_ok);
  auto frames = server.Received("A123456789");
  ASSERT_EQ(frames.size(), 1u);
  EXPECT_EQ(frames[0].port, Port::kTest);
  EXPECT_EQ(frames[0].bytes, frame);
  EXPECT_EQ(server.Command("exams").substr(0, 5), "OK 1 ");
}

}  // namespace
}  // namespace q6sim
