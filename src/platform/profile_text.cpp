// Private-profile lookups over the text of a settings file, with the
// semantics of the Windows functions (see profile.h).
#include "platform/profile.h"

#include <cctype>
#include <cstdint>
#include <string>

namespace q6::platform {
namespace {

// Drops spaces and tabs at the front, and spaces, tabs and carriage returns at the end, so a line
// from a file with CRLF endings loses its '\r'; a view of nothing but blanks comes back empty.
std::string_view Trim(std::string_view s) {
  size_t b = 0, e = s.size();
  while (b < e && (s[b] == ' ' || s[b] == '\t')) ++b;
  while (e > b && (s[e - 1] == ' ' || s[e - 1] == '\t' || s[e - 1] == '\r')) --e;
  return s.substr(b, e - b);
}

// Views of different lengths never match; otherwise each byte is compared through tolower of the
// current C locale, so "Key" matches "KEY" but not "Key ".
bool SameIgnoringCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    if (std::tolower(static_cast<unsigned char>(a[i])) !=
        std::tolower(static_cast<unsigned char>(b[i])))
      return false;
  }
  return true;
}

// Finds the raw value of key in section; false when either is missing.
bool FindValue(std::string_view text, std::string_view section, std::string_view key,
               std::string_view* value) {
  // in_section marks lines of the wanted section; section_seen records that it was entered once,
  // so a later header of the same name is not entered again.
  bool in_section = false;
  bool section_seen = false;
  size_t pos = 0;
  // The test is <= so that a last line without a trailing newline is still read; after it pos is
  // text.size() + 1 and the loop ends. Empty text is read as one empty line.
  while (pos <= text.size()) {
    size_t end = text.find('\n', pos);
    if (end == std::string_view::npos) end = text.size();
    std::string_view line = Trim(text.substr(pos, end - pos));
    pos = end + 1;
    if (!line.empty() && line.front() == '[') {
      size_t close = line.find(']');
      // A header without ']' takes the rest of the line as its name; "[ Main ]" gives "Main".
      std::string_view name = Trim(line.substr(1, close == std::string_view::npos ? std::string_view::npos : close - 1));
      // Only the first section of a name is searched.
      if (in_section) return false;
      // A header met inside the wanted section has already ended the search, so the key is looked
      // for only between the first matching header and the next header.
      in_section = !section_seen && SameIgnoringCase(name, section);
      section_seen = section_seen || in_section;
      continue;
    }
    if (!in_section || line.empty() || line.front() == ';') continue;
    // The key ends at the first '=', so a value may hold '=' itself: "a = b=c" gives key "a" and
    // value "b=c".
    size_t eq = line.find('=');
    if (eq == std::string_view::npos) continue;
    // The first matching key returns at once, so later duplicates in the section are never seen.
    if (SameIgnoringCase(Trim(line.substr(0, eq)), key)) {
      *value = Trim(line.substr(eq + 1));
      return true;
    }
  }
  return false;
}

// Removes one pair of matching double or single quotes; "'x\"" and a lone quote are left as they
// are.
std::string_view Unquote(std::string_view v) {
  if (v.size() >= 2 && (v.front() == '"' || v.front() == '\'') && v.back() == v.front())
    return v.substr(1, v.size() - 2);
  return v;
}

}  // namespace

std::string ProfileStringFromText(std::string_view text, std::string_view section,
                                  std::string_view key, std::string_view default_value,
                                  size_t buffer_size) {
  // With no room even for a terminator the result is empty, which also keeps buffer_size - 1 below
  // from wrapping.
  if (buffer_size == 0) return std::string();
  std::string_view value;
  // The default is trimmed but, unlike a found value, not unquoted.
  std::string result = FindValue(text, section, key, &value) ? std::string(Unquote(value))
                                                             : std::string(Trim(default_value));
  // Cuts the result to buffer_size - 1 bytes; buffer_size 4 turns "abcdef" into "abc".
  if (result.size() > buffer_size - 1) result.resize(buffer_size - 1);
  return result;
}

int ProfileIntFromText(std::string_view text, std::string_view section, std::string_view key,
                       int default_value) {
  std::string_view value;
  // A found key with no leading digits still gives 0, not the default, since the loop below stops
  // at once with n at 0.
  if (!FindValue(text, section, key, &value)) return default_value;
  value = Unquote(value);
  size_t i = 0;
  bool negative = false;
  // Only one sign is taken; "--5" stops at the second '-' and gives 0.
  if (i < value.size() && (value[i] == '-' || value[i] == '+')) negative = value[i++] == '-';
  unsigned base = 10;
  // "0x1F" gives base 16 and 31; "0x" alone gives 0, as no digit follows.
  if (i + 1 < value.size() && value[i] == '0' && (value[i + 1] == 'x' || value[i + 1] == 'X')) {
    base = 16;
    i += 2;
  }
  uint32_t n = 0;  // wraps like the Windows reader does on overflow
  for (; i < value.size(); ++i) {
    unsigned char c = static_cast<unsigned char>(value[i]);
    unsigned digit;
    if (c >= '0' && c <= '9') digit = c - '0';
    else if (base == 16 && std::isxdigit(c)) digit = std::tolower(c) - 'a' + 10;
    else break;
    // n is 32-bit unsigned, so large inputs wrap modulo 2^32.
    n = n * base + digit;
  }
  // The sign is applied to the unsigned value before the cast: "-0x10" gives n 16, 0u - 16 is
  // 0xFFFFFFF0, which reads back as -16; "4294967295" reads back as -1.
  return static_cast<int>(negative ? 0u - n : n);
}

}  // namespace q6::platform
