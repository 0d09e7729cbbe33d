// Failures of the C++ layer: one error type carrying the kind of the
// outcome (q6/error_kinds.h) and the component's original text, thrown by
// the throwing calls and returned inside an Outcome by the try_ calls (which
// never throw, for programs built without exceptions).
#pragma once

#include <cstdlib>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>

#include "q6/error_kinds.h"
#include "q6/text.hpp"

namespace q6 {

enum class Kind {
  done = Q6_DONE,
  refused = Q6_REFUSED,                // by the component (or this layer); nothing sent
  server_refused = Q6_SERVER_REFUSED,  // the server answered no
  in_doubt = Q6_IN_DOUBT,              // sent, no usable answer: look an order up first
  unavailable = Q6_UNAVAILABLE         // not now: log in, register the certificate, wait
};

inline const char* kind_name(Kind kind) { return q6_kind_name(static_cast<q6_kind>(kind)); }

// The kind of a result text (code-page-950 bytes) of the export `call`.
inline Kind kind_of(std::string_view call, std::string_view cp950) {
  std::string name(call);
  return static_cast<Kind>(q6_kind_of(name.empty() ? nullptr : name.c_str(), cp950.data(), cp950.size()));
}

class Error : public std::runtime_error {
 public:
  // call: the export (or layer operation) that failed; raw: the component's
  // result as it came (code page 950), empty for the layer's own refusals;
  // text: what to show (UTF-8).
  Error(Kind kind, std::string call, std::string raw, std::string text, std::string english = {},
        std::string action = {})
      : std::runtime_error(call + ": " + kind_name(kind) + ": " + text + (english.empty() ? "" : " (" + english + ")")),
        kind_(kind),
        call_(std::move(call)),
        raw_(std::move(raw)),
        text_(std::move(text)),
        english_(std::move(english)),
        action_(std::move(action)) {}

  // An error made from a component result: its kind, translation and advice
  // come from the component's text table where the text is one of its own.
  static Error from_result(Kind kind, std::string call, std::string raw) {
    const q6_text_entry* entry = q6_find_text(raw.data(), raw.size());
    std::string english = entry != nullptr ? entry->english : "";
    std::string action = entry != nullptr ? entry->action : "";
    std::string text = to_utf8(raw);
    return Error(kind, std::move(call), std::move(raw), std::move(text), std::move(english), std::move(action));
  }

  Kind kind() const noexcept { return kind_; }
  const std::string& call() const noexcept { return call_; }
  const std::string& raw() const noexcept { return raw_; }       // code page 950
  const std::string& text() const noexcept { return text_; }     // UTF-8
  const std::string& english() const noexcept { return english_; }
  const std::string& action() const noexcept { return action_; }

 private:
  Kind kind_;
  std::string call_, raw_, text_, english_, action_;
};

namespace detail {
[[noreturn]] inline void Raise(const Error& error) {
#if defined(__cpp_exceptions)
  throw error;
#else
  (void)error;
  std::abort();
#endif
}
}  // namespace detail

// A value or an Error.
template <typename T>
class Outcome {
 public:
  Outcome(T value) : value_(std::move(value)) {}
  Outcome(Error error) : error_(std::move(error)) {}

  bool ok() const noexcept { return value_.has_value(); }
  explicit operator bool() const noexcept { return ok(); }
  // The value; throws the error (aborts without exceptions) when there is none.
  T& value() & {
    if (!ok()) detail::Raise(*error_);
    return *value_;
  }
  const T& value() const& {
    if (!ok()) detail::Raise(*error_);
    return *value_;
  }
  T&& value() && {
    if (!ok()) detail::Raise(*error_);
    return std::move(*value_);
  }
  // The error; only when !ok().
  const Error& error() const { return *error_; }
  Kind kind() const noexcept { return ok() ? Kind::done : error_->kind(); }

 private:
  std::optional<T> value_;
  std::optional<Error> error_;
};

template <>
class Outcome<void> {
 public:
  Outcome() = default;
  Outcome(Error error) : error_(std::move(error)) {}

  bool ok() const noexcept { return !error_.has_value(); }
  explicit operator bool() const noexcept { return ok(); }
  void value() const {
    if (!ok()) detail::Raise(*error_);
  }
  const Error& error() const { return *error_; }
  Kind kind() const noexcept { return ok() ? Kind::done : error_->kind(); }

 private:
  std::optional<Error> error_;
};

}  // namespace q6
