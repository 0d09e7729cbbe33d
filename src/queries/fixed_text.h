// Request bodies are fixed-width texts put together field by field, in the
// order they go on the wire. A field never spills into the next: a value
// is cut to its field's width and blank-padded to it.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "queries/query_args.h"

namespace q6::queries {

class FixedText {
 public:
  // `value` cut to `width` bytes, blank-padded to `width`.
  FixedText& Field(std::string_view value, size_t width) {
    const std::string_view cut = value.substr(0, width);
    text_.append(cut);
    text_.append(width - cut.size(), ' ');
    return *this;
  }
  // `value` as it is, whatever its length.
  FixedText& Whole(std::string_view value) {
    text_.append(value);
    return *this;
  }
  // The first byte of `value`, or a blank for an empty one (a zero byte
  // would end the body early).
  FixedText& FirstByte(std::string_view value) { return Field(value.substr(0, 1), 1); }

  const std::string& str() const { return text_; }

 private:
  std::string text_;
};

// The head the paged queries' bodies start with: the paging fields as the
// caller gave them (flag, length, next and previous keys, 4 bytes each),
// then the user id.
template <class PagedArgs>
FixedText PagingHead(const PagedArgs& a, std::string_view user_id) {
  FixedText head;
  head.Field(TextOf(a.flag), 4).Field(TextOf(a.leng), 4).Field(TextOf(a.next), 4).Field(TextOf(a.prev), 4);
  head.Field(user_id, 10);
  return head;
}

}  // namespace q6::queries
