/*
 * Which kind of outcome a result text of the component is.
 *
 * Header only, C99 and C++; uses nothing but the result text and the name of
 * the call that returned it, so it works with any build of the component.
 *
 *   enum q6_kind k = q6_kind_of("stock_order2", text, length);
 *
 * Kinds:
 *   Q6_DONE            the call did what was asked: data, a confirmation,
 *                      an accepting acknowledgement.
 *   Q6_REFUSED         refused by the component; nothing was sent. Fix the
 *                      arguments or the settings; repeating will not help.
 *   Q6_SERVER_REFUSED  the server answered no: a text with "Error", or an
 *                      acknowledgement with the refusing reply code.
 *   Q6_IN_DOUBT        sent (or perhaps sent), and no usable answer came. For
 *                      an order: look it up through the report recall
 *                      (get_response) or the order query before sending it
 *                      again, or it may be placed twice.
 *   Q6_UNAVAILABLE     not now: not logged in, no certificate, the
 *                      connection down before anything was sent, a rate
 *                      window. Act on the text (log in, register the
 *                      certificate, wait), then repeat.
 *
 * How a text is classified, in this order:
 *   1. verify_ca_pass: an empty text is done (a usable certificate);
 *      "Error: 此帳戶不在清單中" (the account is not the session's) is refused;
 *      any other text is unavailable (no usable certificate; the text, maybe
 *      the signing library's, says why).
 *   2. An empty text is done (register_products, show_list without accounts).
 *   3. The component's own texts (q6_text_table, made from the component's
 *      text tables): the first that matches the whole text, then the first
 *      that matches its beginning (texts followed by a path or a notice).
 *   4. If none matched: the same after dropping one known suffix from the
 *      end (", 送單失敗" after a connection text, ", 下單帳號取得失敗"); then
 *      the connection texts once more with a leading "Error: " dropped,
 *      which the order calls put in front of them.
 *   5. Order calls (or an unknown call, NULL): an acknowledgement (149, 184
 *      or 189 bytes, two digits 01 to 04, then 'S' or 'F') is done, or
 *      server refused when its reply code is 04.
 *   6. Any other text that contains "Error" (searched character by
 *      character, so the trail byte of a double-byte character never starts
 *      a match) is the server's refusal.
 *   7. Anything else is done: data.
 * For init_q6 an in-doubt text is reported as unavailable: no order can be
 * in doubt there, the session simply did not start.
 *
 * Texts that mislead when read literally, classified by what they mean:
 *   - "Error: 交易頻率過高，送單失敗。 (請稍候重試)" (rate window) is also what a
 *     new order for an account that is not the session's gets: unavailable;
 *     the C++ layer tells the two apart by the session's account list.
 *   - A 149-, 184- or 189-byte acknowledgement is an ordinary text; its reply
 *     code 04 means the server refused the order.
 *   - verify_ca_pass: the empty text means the certificate is usable.
 *   - init_q6: "初始化成功" (no_msgbox=1) and "初始化成功，" followed by the
 *     expiry notice (no_msgbox=0) are both success; "已初始化" too (the
 *     session runs already).
 *   - "CA憑證資料登錄成功 [...]" from add_acc_ca says the certificate signs;
 *     the server's confirmation is not in it (orders answer "未憑證檢驗" when
 *     the server refused it; do_register(2) returns -1 then).
 */
#ifndef Q6_ERROR_KINDS_H_
#define Q6_ERROR_KINDS_H_

#include <stddef.h>
#include <string.h>

#ifdef __cplusplus
extern "C" {
#endif

enum q6_kind {
  Q6_DONE = 0,
  Q6_REFUSED = 1,
  Q6_SERVER_REFUSED = 2,
  Q6_IN_DOUBT = 3,
  Q6_UNAVAILABLE = 4
};

/* Marks of table entries that are no result of their own. */
#define Q6_KIND_PART 5  /* a piece of a longer result */
#define Q6_KIND_SHOWN 6 /* shown in a message box, never returned */

enum q6_match { Q6_MATCH_WHOLE = 0, Q6_MATCH_PREFIX = 1, Q6_MATCH_SUFFIX = 2 };

struct q6_text_entry {
  const char* name;    /* the text's name in the component's tables */
  const char* area;    /* the component's folder that has it ("net", ...) */
  const char* text;    /* code-page-950 bytes with printf placeholders */
  int kind;            /* an enum q6_kind, Q6_KIND_PART or Q6_KIND_SHOWN */
  int match;           /* enum q6_match */
  const char* english; /* a translation (UTF-8) */
  const char* action;  /* what the caller should do (UTF-8) */
};

#include "q6/error_table.h"

/* "done", "refused", "server_refused", "in_doubt", "unavailable". */
static inline const char* q6_kind_name(enum q6_kind kind) {
  switch (kind) {
    case Q6_DONE: return "done";
    case Q6_REFUSED: return "refused";
    case Q6_SERVER_REFUSED: return "server_refused";
    case Q6_IN_DOUBT: return "in_doubt";
    case Q6_UNAVAILABLE: return "unavailable";
  }
  return "unknown";
}

static inline int q6__lead_byte(unsigned char c) { return c >= 0x81 && c <= 0xFE; }

/* Length of the character at t[i] (1, or 2 for a double-byte one). */
static inline size_t q6__char_length(const char* t, size_t i, size_t n) {
  return (q6__lead_byte((unsigned char)t[i]) && i + 1 < n) ? 2 : 1;
}

/* True when position `at` starts a character of t. */
static inline int q6__at_char_start(const char* t, size_t n, size_t at) {
  size_t i = 0;
  while (i < at) i += q6__char_length(t, i, n);
  return i == at;
}

/* Matches t[0, n) against a printf pattern p; with prefix, t may go on
   after the pattern ends. %s takes any run of whole characters, the integer
   conversions an optional '-' and one or more digits. */
static inline int q6__match(const char* p, const char* t, size_t n, int prefix) {
  size_t i = 0;
  while (*p != '\0') {
    if (p[0] == '%' && p[1] == '%') {
      if (i >= n || t[i] != '%') return 0;
      ++i;
      p += 2;
      continue;
    }
    if (*p != '%') {
      if (i >= n || t[i] != *p) return 0;
      ++i;
      ++p;
      continue;
    }
    ++p;
    while (*p != '\0' && strchr("-+ #0123456789.hlzjtL", *p) != NULL) ++p;
    if (*p == '\0') return 0;
    char conversion = *p++;
    if (conversion == 's') {
      size_t j;
      if (*p == '\0') return 1; /* the rest of the text, whatever it holds */
      for (j = i; j <= n; j += q6__char_length(t, j, n)) {
        if (q6__match(p, t + j, n - j, prefix)) return 1;
        if (j == n) break;
      }
      return 0;
    }
    if (conversion == 'c') {
      if (i >= n) return 0;
      i += q6__char_length(t, i, n);
      continue;
    }
    {
      size_t digits = 0;
      if (i < n && t[i] == '-') ++i;
      while (i < n && ((t[i] >= '0' && t[i] <= '9') ||
                       ((conversion == 'x' || conversion == 'X') &&
                        strchr("abcdefABCDEF", t[i]) != NULL) ||
                       (conversion == 'f' && t[i] == '.'))) {
        ++i;
        ++digits;
      }
      if (digits == 0) return 0;
    }
  }
  return prefix || i == n;
}

/* The first entry (of `area`, or of any when NULL) that matches. */
static inline const struct q6_text_entry* q6__find(const char* text, size_t length, const char* area) {
  size_t k;
  int pass;
  for (pass = 0; pass < 2; ++pass) {
    for (k = 0; k < Q6_TEXT_TABLE_SIZE; ++k) {
      const struct q6_text_entry* e = &q6_text_table[k];
      if (e->kind > Q6_UNAVAILABLE || e->match != (pass == 0 ? Q6_MATCH_WHOLE : Q6_MATCH_PREFIX)) continue;
      if (area != NULL && strcmp(e->area, area) != 0) continue;
      if (q6__match(e->text, text, length, pass == 1)) return e;
    }
  }
  return NULL;
}

/* The table entry a result text is (after dropping a known suffix, and a
   leading "Error: " before a connection text), or NULL for texts that are not the component's own
   (data, the server's texts). */
static inline const struct q6_text_entry* q6_find_text(const char* text, size_t length) {
  const struct q6_text_entry* e = q6__find(text, length, NULL);
  size_t k;
  if (e != NULL) return e;
  for (k = 0; k < Q6_TEXT_TABLE_SIZE; ++k) {
    const struct q6_text_entry* s = &q6_text_table[k];
    size_t n = strlen(s->text);
    if (s->match != Q6_MATCH_SUFFIX || length <= n) continue;
    if (memcmp(text + length - n, s->text, n) == 0 && q6__at_char_start(text, length, length - n)) {
      length -= n;
      e = q6__find(text, length, NULL);
      break;
    }
  }
  if (e == NULL && length > 7 && memcmp(text, "Error: ", 7) == 0) e = q6__find(text + 7, length - 7, "net");
  return e;
}

/* True when the text holds "Error" starting at a character boundary. */
static inline int q6_contains_error(const char* text, size_t length) {
  size_t i;
  for (i = 0; i + 5 <= length; i += q6__char_length(text, i, length)) {
    if (memcmp(text + i, "Error", 5) == 0) return 1;
  }
  return 0;
}

/* The reply code (1 to 4) of an order acknowledgement, or 0 when the text
   is none: 149 (stock), 184 (futures) or 189 (options) bytes, two digits,
   then the market letter 'S' or 'F'. */
static inline int q6_acknowledgement_code(const char* text, size_t length) {
  int code;
  if (length != 149 && length != 184 && length != 189) return 0;
  if (text[0] < '0' || text[0] > '9' || text[1] < '0' || text[1] > '9') return 0;
  if (text[2] != 'S' && text[2] != 'F') return 0;
  code = (text[0] - '0') * 10 + (text[1] - '0');
  return code >= 1 && code <= 4 ? code : 0;
}

/* The reply code of an acknowledgement the server refused. */
#define Q6_ACK_REFUSED 4

static inline int q6_is_order_call(const char* call) {
  static const char* const calls[] = {"stock_order",  "stock_order2",  "stock_change",  "stock_cancel",
                                      "future_order", "future_change", "future_cancel", "option_order",
                                      "option_change", "option_cancel"};
  size_t k;
  if (call == NULL) return 0;
  for (k = 0; k < sizeof calls / sizeof calls[0]; ++k) {
    if (strcmp(call, calls[k]) == 0) return 1;
  }
  return 0;
}

/* The kind of a result text (length in bytes) of the call named `call` (an
   export's name; NULL when unknown). */
static inline enum q6_kind q6_kind_of(const char* call, const char* text, size_t length) {
  const struct q6_text_entry* e;
  enum q6_kind kind;
  int code;
  if (text == NULL) length = 0;
  if (call != NULL && strcmp(call, "verify_ca_pass") == 0) {
    if (length == 0) return Q6_DONE;
    e = q6_find_text(text, length);
    return (e != NULL && e->kind == Q6_REFUSED) ? Q6_REFUSED : Q6_UNAVAILABLE;
  }
  if (length == 0) return Q6_DONE;
  e = q6_find_text(text, length);
  code = (call == NULL || q6_is_order_call(call)) ? q6_acknowledgement_code(text, length) : 0;
  if (e != NULL) {
    kind = (enum q6_kind)e->kind;
  } else if (code != 0) {
    kind = code == Q6_ACK_REFUSED ? Q6_SERVER_REFUSED : Q6_DONE;
  } else if (q6_contains_error(text, length)) {
    kind = Q6_SERVER_REFUSED;
  } else {
    kind = Q6_DONE;
  }
  if (kind == Q6_IN_DOUBT && call != NULL && strcmp(call, "init_q6") == 0) kind = Q6_UNAVAILABLE;
  return kind;
}

#ifdef __cplusplus
}
#endif

#endif /* Q6_ERROR_KINDS_H_ */
