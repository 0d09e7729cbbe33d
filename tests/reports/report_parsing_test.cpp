// The field conversions and the two parsers the client program calls.
#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <memory>
#include <string>

#include "q6.h"
#include "reports/field_conversions.h"
#include "reports/report_layouts.h"
#include "golden_acks.h"
#include "support/golden.h"

namespace {

using namespace q6::reports;

// Copies q6_result_length bytes, which need not end at a zero, then frees r. r must not be used
// after the call.
std::string Take(q6_result r) {
  std::string s(reinterpret_cast<const char*>(r), q6_result_length(r));
  q6_free_result(r);
  return s;
}

// A text placed in a heap block of exactly its size, so that reading past its
// terminator is caught.
std::unique_ptr<char[]> Exact(const std::string& text) {
  auto block = std::make_unique<char[]>(text.size() + 1);
  // Copies the terminator too, so the block ends exactly after it.
  std::memcpy(block.get(), text.c_str(), text.size() + 1);
  return block;
}

std::string Put(std::string text, size_t offset, const std::string& field) {
  // Overwrites field.size() characters in place. The length stays the same while offset +
  // field.size() is within text.
  text.replace(offset, field.size(), field);
  return text;
}

TEST(FieldConversions, Table) {
  struct Case {
    const char* conversion;
    std::string field;
    std::string expected;
  };
  // Prices are divided by the 10000 passed in: "   1234500" gives 123.4500. A space ends the
  // digits, so "12 34" gives 12 / 10000 = 0.0012. 9999999999 / 10000 is cut to the field's 10
  // characters.
  const Case cases[] = {
      {"price", "   1234500", "123.4500"},
      {"price", "-  0012345", "-1.2345"},
      {"price", "          ", "0.0000"},
      {"price", "-000000000", "0.0000"},  // no negative zero
      {"price", "12 34     ", "0.0012"},  // digits stop at a space
      {"price", "9999999999", "999999.999"},  // cut to the field's width
      {"integer", "000120", "120"},
      {"integer", " 00120", "0"},
      {"integer", "12x456", "12"},
      {"text", "abc     ", "abc"},
      {"text", "        ", ""},
      {"text", std::string("ab\0cd  ", 7), "ab"},
      {"decimal", "123456789", "12345.678"},
      {"decimal", "  12.5000", "12.5000"},
      {"decimal", "-0012.345", "-0012.345"},
      {"decimal", "         ", "."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.conversion) + " [" + c.field + "]");
    std::string_view name = c.conversion;
    // integer is given the field's own length as its width.
    std::string got = name == "price"     ? PriceField(c.field, 10000)
                      : name == "integer" ? IntegerField(c.field, c.field.size())
                      : name == "text"    ? TextField(c.field)
                                          : DecimalField(c.field);
    EXPECT_EQ(got, c.expected);
  }
}

// A report body with recognisable fields; the rest spaces.
std::string SampleBody(char market) {
  // Market byte at 9. Prices at 49 and 59, an integer at 72, a message at 108 and the last byte at
  // 218.
  std::string body(kReportBodyLength, ' ');
  body = Put(body, 0, "ORD1    ");
  body = Put(body, 8, std::string("X") + market + "ABCDEF");
  body = Put(body, 16, "R3R3R3R");
  body = Put(body, 49, "   1234500");
  body = Put(body, 59, "-  0012345");
  body = Put(body, 72, "000120");
  body = Put(body, 108, "message");
  body = Put(body, 218, "Z");
  return body;
}

struct BodyOutputs {
  // Outputs are numbered 1 to 26 like the parameters. [] takes a result out and leaves null, so
  // the destructor frees only those not taken.
  std::array<q6_result, 26> values{};
  int Parse(const char* body) {
    auto p = [this](int output) { return &values[output - 1]; };
    return parse_response(body, p(1), p(2), p(3), p(4), p(5), p(6), p(7), p(8), p(9), p(10), p(11),
                          p(12), p(13), p(14), p(15), p(16), p(17), p(18), p(19), p(20), p(21), p(22),
                          p(23), p(24), p(25), p(26));
  }
  std::string operator[](int output) { return Take(std::exchange(values[output - 1], nullptr)); }
  ~BodyOutputs() {
    for (q6_result r : values) q6_free_result(r);
  }
};

TEST(ParseResponse, ConvertsEveryKindOfField) {
  struct Case {
    char market;
    const char* price;
  };
  // The market byte changes only output 9: 1234500 reads as 123.4500 for 'S' and 1234.5000 for
  // 'F'. Output 10 is the same for both.
  for (Case c : {Case{'S', "123.4500"}, Case{'F', "1234.5000"}}) {
    BodyOutputs out;
    EXPECT_EQ(out.Parse(SampleBody(c.market).c_str()), 219);
    EXPECT_EQ(out[1], "ORD1");
    EXPECT_EQ(out[3], "R3R3R3R");
    EXPECT_EQ(out[7], "   ");  // raw keeps spaces
    EXPECT_EQ(out[9], c.price);
    EXPECT_EQ(out[10], "-1.2345");
    EXPECT_EQ(out[12], "120");
    EXPECT_EQ(out[16], "message");
    EXPECT_EQ(out[26], "Z");
  }
}

TEST(ParseResponse, NullOutputsAreSkippedAndNullTextTouchesNothing) {
  q6_result first = nullptr;
  q6_result last = nullptr;
  q6_result* n = nullptr;
  std::string body = SampleBody('S');
  EXPECT_EQ(parse_response(body.c_str(), &first, n, n, n, n, n, n, n, n, n, n, n, n, n, n, n, n, n, n,
                           n, n, n, n, n, n, &last),
            219);
  EXPECT_EQ(Take(first), "ORD1");
  EXPECT_EQ(Take(last), "Z");

  // The sentinel holds its own address. After a null-text call it must still hold it, which shows
  // no output was written.
  q6_result sentinel = reinterpret_cast<q6_result>(&sentinel);
  q6_result* s = &sentinel;
  EXPECT_EQ(parse_response(nullptr, s, s, s, s, s, s, s, s, s, s, s, s, s, s, s, s, s, s, s, s, s, s, s,
                           s, s, s),
            0);
  EXPECT_EQ(parse_reply(nullptr, s, s, s, s, s, s, s, s, s, s, s, s, s, s), 0);
  EXPECT_EQ(sentinel, reinterpret_cast<q6_result>(&sentinel));
}

TEST(ParseResponse, ShortBodyIsReadAsIfPaddedWithSpaces) {
  // Missing bytes read as blanks. At length 55 the price field holds "   123" and gives 0.0123.
  // Output 3 needs all 23 bytes up to offset 22, and output 26 needs byte 218, so it stays blank
  // for every length here.
  for (size_t length : {0, 3, 55, 218}) {
    SCOPED_TRACE(length);
    auto body = Exact(SampleBody('S').substr(0, length));
    BodyOutputs out;
    EXPECT_EQ(out.Parse(body.get()), 219);
    EXPECT_EQ(out[1], length >= 4 ? "ORD1" : std::string("ORD1").substr(0, length));
    EXPECT_EQ(out[3], length >= 23 ? "R3R3R3R" : "       ");
    EXPECT_EQ(out[9], length == 55 ? "0.0123" : length > 55 ? "123.4500" : "0.0000");
    EXPECT_EQ(out[12], length > 72 ? "120" : "0");
    EXPECT_EQ(out[26], " ");
  }
}

// A stock and a futures acknowledgement with their fields set.
std::string StockAck() {
  std::string ack(149, ' ');
  ack = Put(ack, 0, "01SORDER1  ");
  ack = Put(ack, 23, "001234500");  // decimal price
  ack = Put(ack, 32, "000120");
  ack = Put(ack, 81, "AB");
  ack = Put(ack, 148, "E");
  return ack;
}

std::string FuturesAck() {
  std::string ack(184, ' ');
  ack = Put(ack, 0, "02FORDER2  ");
  ack = Put(ack, 30, "TXF202406   ");
  ack = Put(ack, 45, "001234");  // quantity read over 6 digits, cut to 4
  ack = Put(ack, 61, "XYZ");
  return ack;
}

struct ReplyOutputs {
  // All 14 outputs start as the address of one static char, so an output the parser never sets can
  // be told apart. Only non-sentinel results are freed.
  std::array<q6_result, 14> values{};
  ReplyOutputs() {
    for (q6_result& v : values) v = Sentinel();
  }
  static q6_result Sentinel() {
    static char sentinel;
    return reinterpret_cast<q6_result>(&sentinel);
  }
  int Parse(const char* reply) {
    auto p = [this](int output) { return &values[output - 1]; };
    return parse_reply(reply, p(1), p(2), p(3), p(4), p(5), p(6), p(7), p(8), p(9), p(10), p(11), p(12),
                       p(13), p(14));
  }
  bool Untouched(int output) const { return values[output - 1] == Sentinel(); }
  std::string operator[](int output) { return Take(std::exchange(values[output - 1], Sentinel())); }
  ~ReplyOutputs() {
    for (q6_result r : values) {
      if (r != Sentinel()) q6_free_result(r);
    }
  }
};

using q6::testing::Blanks;
using q6::testing::Golden;

// Every output of each parser from one record written out piece by piece at
// the offsets the layouts are described with, not through the layout table.
TEST(ParseResponse, GoldenBody) {
  // Text outputs lose trailing blanks ("2330      " gives "2330"). Outputs 7 and 15 keep theirs.
  // Output 10 divides 987654 by 10000, giving 98.7654.
  const std::string body = Golden(
      219, {{0, "ORD00001"}, {8, "AS123456"}, {16, "BRANCH7"}, {23, "ACC12"}, {28, "345678"}, {34, "2330      "},
            {44, "01 "}, {47, "B1"}, {49, "   1234500"}, {59, "0000987654"}, {69, "ROD"}, {72, "000120"},
            {78, "093015"}, {84, "TEXT FOURTEEN       "}, {104, "F15 "}, {108, "message sixteen" + Blanks(45)},
            {168, "R17"}, {171, "EIGHTEEN-FIFTEE"}, {186, "9"}, {187, "TWENTY"}, {193, "21-XYZ"}, {199, "Q"},
            {200, "2323"}, {204, "20261212"}, {212, "252525"}, {218, "Z"}});
  const char* expected[26] = {"ORD00001", "AS123456",      "BRANCH7",  "ACC12",    "345678",   "2330",
                              "01 ",      "B1",            "123.4500", "98.7654",  "ROD",      "120",
                              "093015",   "TEXT FOURTEEN", "F15 ",     "message sixteen", "R17",
                              "EIGHTEEN-FIFTEE", "9",       "TWENTY",   "21-XYZ",   "Q",        "2323",
                              "20261212", "252525",        "Z"};
  BodyOutputs out;
  EXPECT_EQ(out.Parse(body.c_str()), 219);
  for (int i = 1; i <= 26; ++i) EXPECT_EQ(out[i], expected[i - 1]) << "output " << i;
}

TEST(ParseReply, GoldenAcknowledgements) {
  struct Case {
    std::string ack;
    int kind;
    // Stock output 6 is a decimal: "001234500" gives "00123.450". Output 8 drops leading zeros, so
    // "000150" gives "150". Neither kind sets output 7, and futures leaves output 12 alone.
    std::array<const char*, 14> expected;  // null: not set
  } cases[] = {
      {q6::testing::GoldenStockAck(), 1,
       {"SORDER01", "ACCT777", "BR001", "ORD004", "2330", "00123.450", nullptr, "150", "093015", "OK", "accepted",
        "XY", "E", "W"}},
      {q6::testing::GoldenFuturesAck(), 2,
       {"FORDER02", "7654321", "B12345", "ORD005", "TXFA6", "TXF202612", nullptr, "3", "101530", "0000", "filled",
        nullptr, "LMT", "ROD"}},
  };
  for (const Case& c : cases) {
    ReplyOutputs out;
    EXPECT_EQ(out.Parse(c.ack.c_str()), c.kind);
    for (int i = 1; i <= 14; ++i) {
      if (c.expected[i - 1] == nullptr) {
        EXPECT_TRUE(out.Untouched(i)) << "kind " << c.kind << " output " << i;
      } else {
        EXPECT_EQ(out[i], c.expected[i - 1]) << "kind " << c.kind << " output " << i;
      }
    }
  }
}

TEST(ParseReply, KindByteChoosesTheLayout) {
  {
    ReplyOutputs out;
    EXPECT_EQ(out.Parse(StockAck().c_str()), 1);
    EXPECT_EQ(out[1], "SORDER1");
    EXPECT_EQ(out[6], "00123.450");
    EXPECT_EQ(out[8], "120");
    EXPECT_EQ(out[12], "AB");
    EXPECT_EQ(out[14], "E");
    EXPECT_TRUE(out.Untouched(7));
  }
  {
    ReplyOutputs out;
    EXPECT_EQ(out.Parse(FuturesAck().c_str()), 2);
    EXPECT_EQ(out[1], "FORDER2");
    EXPECT_EQ(out[6], "TXF202406");
    EXPECT_EQ(out[8], "1234");
    EXPECT_EQ(out[14], "XYZ");
    EXPECT_TRUE(out.Untouched(7));
    EXPECT_TRUE(out.Untouched(12));
  }
  // "01" followed by a byte other than 'S', "01" alone and an empty text all return 0 and set
  // nothing.
  for (const char* other : {"01XORDER3", "01", ""}) {
    ReplyOutputs out;
    EXPECT_EQ(out.Parse(other), 0);
    for (int i = 1; i <= 14; ++i) EXPECT_TRUE(out.Untouched(i)) << i;
  }
}

TEST(ParseReply, ShortAcknowledgementsNeverReadPastTheirEnd) {
  struct Case {
    std::string text;
    int kind;
  };
  for (const Case& c : {Case{StockAck().substr(0, 40), 1}, Case{FuturesAck().substr(0, 47), 2},
                        Case{"01S", 1}}) {
    SCOPED_TRACE(c.text);
    auto reply = Exact(c.text);
    ReplyOutputs out;
    EXPECT_EQ(out.Parse(reply.get()), c.kind);
    // Fields past the short end read as blanks: output 11 trims to empty and output 9 keeps six
    // blanks. Output 14 is one blank for stock and three for futures, the widths of that field in
    // each kind.
    EXPECT_EQ(out[11], "");
    EXPECT_EQ(out[9], "      ");
    EXPECT_EQ(out[14], c.kind == 1 ? " " : "   ");
  }
}

}  // namespace
