// The pure codecs: header fills, request handles, inflation, reply
// decoding and the frame reader.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>

#include <bit>
#include <cstring>
#include <string>
#include <vector>

#include "deflate.h"
#include "net/frame_header.h"
#include "net/inflate.h"
#include "net/reply_decoder.h"
#include "net/request_handles.h"
#include "q6/texts.h"

namespace q6::net {
namespace {

using testing::Deflate;

// Copies the string's bytes unchanged, embedded zero bytes included.
std::vector<uint8_t> Bytes(const std::string& s) { return {s.begin(), s.end()}; }

const uint32_t kLoopback = [] {
  const uint8_t a[4] = {127, 0, 0, 1};
  uint32_t v;
  std::memcpy(&v, a, 4);
  return v;
}();

TEST(FrameHeader, StandardFillPadsTheUserIdWithBlanks) {
  uint8_t h[kHeaderSize] = {};
  PutBigEndian32(h, 5);
  // The length written just before is kept; the fill adds 0x13 at bytes 4 to 7, the TR code
  // big-endian at 12 to 15, the address at 20 to 23, the user id blank-padded to 12 bytes at 24 to
  // 35 and the handle big-endian at 40 to 43.
  FillRequestHeader(h, 16208, 0x0A0B0C0D, kLoopback, "A123456789");
  const std::vector<uint8_t> expected = {
      0, 0, 0, 5, 0, 0, 0, 0x13, 0, 0, 0, 0, 0, 0, 0x3F, 0x50,  // TR 16208
      0, 0, 0, 0, 127, 0, 0, 1, 'A', '1', '2', '3', '4', '5', '6', '7',
      '8', '9', ' ', ' ', 0, 0, 0, 0, 0x0A, 0x0B, 0x0C, 0x0D, 0, 0, 0, 0};
  EXPECT_EQ(std::vector<uint8_t>(h, h + kHeaderSize), expected);
}

TEST(FrameHeader, ExplicitFillEndsTheIdentifierWithZeros) {
  uint8_t h[kHeaderSize] = {};
  // Unlike the standard fill, no length is written, the identifier is padded with zeros, and
  // handle 48879 lands as 0xBE 0xEF at bytes 42 and 43.
  EXPECT_EQ(FormatRequestHeader(h, "A123456789", kLoopback, 100040, 48879), kHeaderSize);
  const std::vector<uint8_t> expected = {
      0, 0, 0, 0, 0, 0, 0, 0x13, 0, 0, 0, 0, 0, 0x01, 0x86, 0xC8,  // TR 100040
      0, 0, 0, 0, 127, 0, 0, 1, 'A', '1', '2', '3', '4', '5', '6', '7',
      '8', '9', 0, 0, 0, 0, 0, 0, 0, 0, 0xBE, 0xEF, 0, 0, 0, 0};
  EXPECT_EQ(std::vector<uint8_t>(h, h + kHeaderSize), expected);
}

TEST(RequestHandles, FirstHandleIsThePrimeProductWithItsBitCount) {
  EXPECT_EQ(SequencePrimes().front(), 313u);
  EXPECT_EQ(MultiplierPrimes().front(), 3307u);
  for (int k : {0, 37, 99}) {
    const uint32_t p = 313 * MultiplierPrimes()[k];
    // The first sequence prime times the k-th multiplier prime, with the product's count of set
    // bits added in the top byte.
    EXPECT_EQ(MakeHandle(1, k), p + (static_cast<uint32_t>(std::popcount(p)) << 24)) << k;
  }
}

TEST(RequestHandles, EveryHandleMapsBackOnlyUnderItsOwnMultiplier) {
  for (int k : {0, 1, 50, 99}) {
    for (int seq = 1; seq <= kSequenceCount; ++seq) {
      const uint32_t h = MakeHandle(seq, k);
      ASSERT_EQ(HandleToSeq(h, k), seq) << k;
      // Decoding under the next multiplier index must give 0.
      ASSERT_EQ(HandleToSeq(h, (k + 1) % kMultiplierCount), 0) << k;
      ASSERT_EQ(HandleToSeq(h ^ 0x01000000u, k), 0) << k;  // wrong bit count
    }
  }
  // Zero maps to no sequence number under any multiplier.
  EXPECT_EQ(HandleToSeq(0, 0), 0);
}

TEST(RequestHandles, The401stRequestReusesTheFirstSequenceNumber) {
  RequestSequence sequence;
  EXPECT_EQ(sequence.Next(), 1);
  for (int i = 2; i <= 400; ++i) ASSERT_EQ(sequence.Next(), i);
  // Numbers run from 1 to 400, then start again at 1.
  EXPECT_EQ(sequence.Next(), 1);
}

TEST(RequestHandles, MultiplierIndexDropsTrailingZeroBits) {
  struct Case {
    uint64_t counter;
    int k;
  } cases[] = {{0, 0}, {8, 1}, {300u << 4, 75}, {1ull << 32, 0}, {(1ull << 32) | 199, 99}};
  // Each case pairs a counter with the index it must give; a counter with only bit 32 set gives
  // index 0, as zero does.
  for (const Case& c : cases) EXPECT_EQ(ChooseMultiplierIndex(c.counter), c.k) << c.counter;
}

// Four symbols: about 2 bits a byte, so the body inflates to 2 to 5 times
// its compressed size and needs the second buffer.
std::vector<uint8_t> FourSymbolData() {
  std::vector<uint8_t> data(20000);
  uint32_t x = 12345;
  for (uint8_t& b : data) {
    // The fixed seed makes the data the same on every run; bits 16 and 17 of each step pick one of
    // the four letters.
    x = x * 1103515245u + 12345u;
    b = "ACGT"[(x >> 16) & 3];
  }
  return data;
}

// The first pass gets four compressed sizes of room; a body that inflates
// further gets the rest of its room, estimated from the stream so far, in
// one more pass; a room handed in again serves a like reply at once.
TEST(Inflate, SizesItsRoomFromTheStream) {
  const std::vector<uint8_t> data = FourSymbolData();
  std::vector<uint8_t> text;  // records of text: about seven to one
  for (int i = 0; text.size() < 64 * 1024; ++i) {
    // The varying number keeps the records from being identical, yet the text still compresses far
    // beyond four to one.
    const std::string record = "0001B9A95  0001234  2330  ORDER " + std::to_string(i * 7919 % 100000) + "\n";
    text.insert(text.end(), record.begin(), record.end());
  }
  struct Case {
    const char* name;
    std::vector<uint8_t> data;
    size_t passes;
  } cases[] = {{"under four to one", data, 1}, {"text", text, 2}};
  for (const Case& c : cases) {
    const std::vector<uint8_t> packed = Deflate(c.data);
    std::vector<size_t> rooms;
    std::vector<uint8_t> room;
    auto count = [&](const char* line) {
      // Each room is counted from the size the inflater logs after "GlobalAlloc( ".
      if (std::strncmp(line, "GlobalAlloc( ", 13) == 0) rooms.push_back(std::strtoul(line + 13, nullptr, 10));
    };
    std::optional<size_t> n = InflateInto(&room, packed.data(), packed.size(), count);
    ASSERT_TRUE(n.has_value()) << c.name;
    // Only the first n bytes of the room hold the body; the room may be larger.
    EXPECT_TRUE(std::equal(c.data.begin(), c.data.end(), room.begin(), room.begin() + static_cast<long>(*n))) << c.name;
    EXPECT_EQ(*n, c.data.size()) << c.name;
    ASSERT_EQ(rooms.size(), c.passes) << c.name;
    EXPECT_EQ(rooms[0], 4 * packed.size()) << c.name;

    const uint8_t* kept = room.data();
    rooms.clear();
    // Inflating again into the same room must log one room and keep the buffer's address, so the
    // room grown by the first call serves the reply at once.
    ASSERT_EQ(InflateInto(&room, packed.data(), packed.size(), count), c.data.size()) << c.name;
    EXPECT_EQ(rooms.size(), 1u) << c.name;
    EXPECT_EQ(room.data(), kept) << c.name;  // no new room
  }
}

TEST(Inflate, EveryTruncatedStreamFails) {
  const std::vector<uint8_t> packed = Deflate(Bytes(std::string(5000, 'x') + "tail"));
  for (size_t n = 0; n < packed.size(); ++n) {
    // Every prefix of the stream, the empty one included, must fail rather than yield partial
    // output.
    EXPECT_FALSE(InflateReplyBody(packed.data(), n).has_value()) << n;
  }
}

TEST(Inflate, RefusesOutputBeyondTheLimit) {
  const std::vector<uint8_t> packed = Deflate(std::vector<uint8_t>(1 << 20, 0));
  // 1 MiB of zeros exceeds a 64 KiB limit and is refused, while the default limit accepts it.
  EXPECT_FALSE(InflateReplyBody(packed.data(), packed.size(), nullptr, 64 << 10).has_value());
  EXPECT_TRUE(InflateReplyBody(packed.data(), packed.size()).has_value());
}

TEST(ReplyDecoder, CarriesRawAndTextBodiesByTrCode) {
  const std::string body("AB\0CD", 5);
  struct Case {
    uint32_t tr;
    bool raw;
  } cases[] = {{16208, false}, {42011, false}, {10, true},     {11, true},
               {12415, true},  {41020, true},  {100138, true}, {171030, true}};
  for (const Case& c : cases) {
    ReplyHeader h;
    h.tr_code = c.tr;
    DecodedReply r = DecodeReply(h, reinterpret_cast<const uint8_t*>(body.data()), body.size(), {});
    // For raw TR codes the text stops at the first zero byte and raw_body keeps all five bytes;
    // for the others each zero byte becomes a blank and no raw body is kept.
    EXPECT_EQ(r.text, c.raw ? "AB" : "AB CD") << c.tr;
    EXPECT_EQ(r.raw_body.has_value(), c.raw) << c.tr;
    if (c.raw) {
      EXPECT_EQ(*r.raw_body, Bytes(body)) << c.tr;
    }
  }
}

TEST(ReplyDecoder, InflatesFlaggedBodiesAndReportsDamagedOnes) {
  ReplyHeader h;
  h.tr_code = 16208;
  h.compressed = true;
  const std::vector<uint8_t> packed = Deflate(Bytes(std::string("X\0Y", 3)));
  EXPECT_EQ(DecodeReply(h, packed.data(), packed.size(), {}).text, "X Y");
  // Dropping the last three bytes cuts into the stream's trailing checksum, so inflation fails and
  // the fixed text kNetCannotInflate takes the body's place.
  EXPECT_EQ(DecodeReply(h, packed.data(), packed.size() - 3, {}).text, text::kNetCannotInflate);
}

TEST(ReplyDecoder, ServerErrorCodesReplaceTheBody) {
  const ErrorTexts texts = {{20000, "No data\n"}, {123, "Bad thing"}, {80001, "Known"}};
  struct Case {
    int32_t code;
    std::string expected;
  } cases[] = {
      {20000, std::string("Error: TR [20000] No data\n") + text::kNetNoRecordSuffix},
      {123, "Error: TR [123] Bad thing"},
      {80001, "Error: 80001"},
  };
  for (const Case& c : cases) {
    ReplyHeader h;
    h.tr_code = 12415;
    h.error_code = c.code;
    DecodedReply r = DecodeReply(h, reinterpret_cast<const uint8_t*>("body"), 4, texts);
    EXPECT_EQ(r.text, c.expected) << c.code;
    // An error reply never keeps a raw body, even for a raw TR code such as 12415.
    EXPECT_FALSE(r.raw_body.has_value());
  }
  char unknown[128];
  std::snprintf(unknown, sizeof unknown, text::kNetUnknownServerError, 555);
  // A code missing from the table goes through kNetUnknownServerError; 80001 gives "Error: 80001"
  // even with an empty table.
  EXPECT_EQ(ServerErrorText(555, texts), unknown);
  EXPECT_EQ(ServerErrorText(80001, {}), "Error: 80001");
}

TEST(ReplyDecoder, ReplyCodeReadsTwoSignedBytes) {
  EXPECT_EQ(ReplyCode("01abc"), 1);
  EXPECT_EQ(ReplyCode("95"), 95);
  EXPECT_EQ(ReplyCode("00"), 0);
  // Only the first two bytes count, so "01abc" gives 1; bytes with the high bit set give a
  // negative value.
  EXPECT_LT(ReplyCode("\xA4\xA4"), 0);
}

std::vector<uint8_t> TwoFrames() {
  std::vector<uint8_t> stream;
  // The empty second body makes the reader also produce a frame that is all header.
  for (const std::string& body : {std::string("first"), std::string()}) {
    uint8_t h[kHeaderSize] = {};
    PutBigEndian32(h, static_cast<uint32_t>(body.size()));
    PutBigEndian32(h + kOffsetTrCode, 16208);
    PutBigEndian32(h + kOffsetHandle, 7);
    stream.insert(stream.end(), h, h + kHeaderSize);
    stream.insert(stream.end(), body.begin(), body.end());
  }
  return stream;
}

TEST(FrameReader, CutsFramesWhateverTheChunkSize) {
  const std::vector<uint8_t> stream = TwoFrames();
  // Every chunk size from one byte to the whole stream is tried; Feed may take fewer bytes than
  // offered, so the loop advances by what it took.
  for (size_t chunk = 1; chunk <= stream.size(); ++chunk) {
    FrameReader reader;
    std::vector<Frame> frames;
    for (size_t at = 0; at < stream.size();) {
      const size_t n = std::min(chunk, stream.size() - at);
      const size_t taken = reader.Feed(stream.data() + at, n);
      // A Feed that took nothing would make this loop spin forever.
      ASSERT_GT(taken, 0u);
      at += taken;
      if (reader.HasFrame()) frames.push_back(reader.Take());
    }
    ASSERT_EQ(frames.size(), 2u) << chunk;
    EXPECT_EQ(frames[0].body, Bytes("first"));
    EXPECT_EQ(frames[0].header.tr_code, 16208u);
    EXPECT_TRUE(frames[1].body.empty());
  }
}

TEST(FrameReader, RefusesAnOversizedLengthBeforeAllocating) {
  FrameReader reader;
  const uint8_t claim[4] = {0x7F, 0xFF, 0xFF, 0xFF};
  // Only the four length bytes are fed: the claimed length of 0x7FFFFFFF alone must fail the
  // reader, with nothing more wanted.
  reader.Feed(claim, 4);
  EXPECT_TRUE(reader.Failed());
  EXPECT_EQ(reader.Wanted(), 0u);
}

}  // namespace
}  // namespace q6::net
