// Open iconv converters, one per direction and thread. Opening a converter
// loads and parses tables, which cost more than most conversions; an
// iconv_t carries shift state and must not be shared between threads, so
// each thread keeps its own and closes them when it ends.
#pragma once

#include <iconv.h>

namespace q6::platform {

enum class CodePageDirection { kCp950ToUtf16, kUtf16ToCp950, kCp950ToUtf8, kUtf8ToCp950, kCount };

// The calling thread's converter for the direction, reset to its initial
// state; (iconv_t)-1 when the system has no such converter.
iconv_t ThreadConverter(CodePageDirection direction);

}  // namespace q6::platform
