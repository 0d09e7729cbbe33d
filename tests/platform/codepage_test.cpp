// POSIX implementation details (named semaphores, iconv).
#ifndef _WIN32
#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "platform/codepage.h"
#include "platform/posix/iconv_cache.h"

namespace q6::platform {
namespace {

const std::string kBig5Hello = "\xA7\x41\xA6\x6E";  // two Big5 characters
// The text the conversion tests expect kBig5Hello to become in UTF-8, and the reverse.
const std::string kUtf8Hello = "\xE4\xBD\xA0\xE5\xA5\xBD";

TEST(Codepage, ConvertersAreKeptPerThreadAndDirection) {
  // An iconv handle cached per thread and direction; the cast -1 is iconv's failure value.
  iconv_t to_utf8 = ThreadConverter(CodePageDirection::kCp950ToUtf8);
  ASSERT_NE(to_utf8, reinterpret_cast<iconv_t>(-1));
  EXPECT_EQ(ThreadConverter(CodePageDirection::kCp950ToUtf8), to_utf8);
  EXPECT_NE(ThreadConverter(CodePageDirection::kUtf8ToCp950), to_utf8);
  iconv_t other_thread = nullptr;
  // A new thread opens its own converter rather than reusing this thread's.
  std::thread([&] { other_thread = ThreadConverter(CodePageDirection::kCp950ToUtf8); }).join();
  EXPECT_NE(other_thread, to_utf8);
}

TEST(Codepage, AKeptConverterStartsCleanAfterABadSequence) {
  std::string strict;
  // The strict form refuses a bad sequence, and the lenient forms write '?' for it. Clean
  // conversions right after, on the same kept converters, show no state left over from the
  // failure.
  EXPECT_FALSE(Utf8ToCp950Strict("a\xFF" "b", &strict));
  EXPECT_EQ(Utf8ToCp950("x\xFFy"), "x?y");
  EXPECT_EQ(Cp950ToUtf8(kBig5Hello + "A\xA7"), kUtf8Hello + "A?");  // a lone lead byte
  EXPECT_EQ(Cp950ToUtf8(kBig5Hello), kUtf8Hello);
  EXPECT_EQ(Utf16ToCp950(Cp950ToUtf16(kBig5Hello)), kBig5Hello);
}

TEST(Codepage, ThreadsConvertAtOnce) {
  std::vector<std::thread> threads;
  // Each thread counts its mismatches in its own slot, so the counts need no locking.
  std::vector<int> wrong(4, 0);
  for (int t = 0; t < 4; ++t) {
    threads.emplace_back([&wrong, t] {
      for (int i = 0; i < 500; ++i) {
        if (Cp950ToUtf8(kBig5Hello) != kUtf8Hello || Utf8ToCp950(kUtf8Hello) != kBig5Hello) ++wrong[t];
      }
    });
  }
  for (std::thread& t : threads) t.join();
  EXPECT_EQ(wrong, std::vector<int>(4, 0));
}

}  // namespace
}  // namespace q6::platform

#endif  // _WIN32
