// The error-kind helper (include/q6/error_kinds.h): every text of the
// component's table classifies as its kind, and the results that are not in
// the table (empty texts, acknowledgements, the server's texts, texts with a
// suffix or a leading "Error: ") classify by what they mean.
#include <gtest/gtest.h>

#include <string>

#include "platform/codepage.h"
#include "q6/error_kinds.h"

extern "C" int KindFromC(const char* call, const char* text, size_t length);

namespace {

std::string Big5(const std::string& utf8) { return q6::platform::Utf8ToCp950(utf8); }

q6_kind KindOf(const char* call, const std::string& text) { return q6_kind_of(call, text.data(), text.size()); }

// The text of a table entry with its placeholders filled: numbers with 42,
// texts with a word that holds a double-byte character, characters with 'c'.
std::string Filled(const char* pattern) {
  std::string out;
  for (const char* p = pattern; *p != '\0'; ++p) {
    if (*p != '%') {
      out += *p;
      continue;
    }
    ++p;
    while (*p != '\0' && std::string("-+ #0123456789.hlzjtL").find(*p) != std::string::npos) ++p;
    switch (*p) {
      case 's': out += "ab" + Big5("單") + "c"; break;
      case 'c': out += 'c'; break;
      default: out += "42"; break;
    }
  }
  return out;
}

TEST(ErrorKinds, EveryTextOfTheTableClassifiesAsItsKind) {
  const std::string socket_text = Filled("socket error : %d @ %s");
  for (size_t i = 0; i < Q6_TEXT_TABLE_SIZE; ++i) {
    const q6_text_entry& e = q6_text_table[i];
    if (e.kind > Q6_UNAVAILABLE && e.match != Q6_MATCH_SUFFIX) continue;
    std::string text = Filled(e.text);
    if (e.match == Q6_MATCH_PREFIX) text += Big5("，後文");
    if (e.match == Q6_MATCH_SUFFIX) {
      // A suffix leaves the kind to the text it ends.
      EXPECT_EQ(KindOf(nullptr, socket_text + text), Q6_IN_DOUBT) << e.name;
      continue;
    }
    const q6_text_entry* found = q6_find_text(text.data(), text.size());
    ASSERT_NE(found, nullptr) << e.name;
    EXPECT_STREQ(found->text, e.text) << e.name << " is taken for " << found->name;
    EXPECT_EQ(KindOf(nullptr, text), e.kind) << e.name;
  }
}

TEST(ErrorKinds, ResultsByCallAndForm) {
  std::string ack(149, ' ');
  ack.replace(0, 3, "01S");
  std::string refused_ack = ack;
  refused_ack.replace(0, 2, "04");
  std::string futures_ack(184, ' ');
  futures_ack.replace(0, 3, "04F");
  struct Case {
    const char* call;
    std::string text;
    q6_kind kind;
  } cases[] = {
      // verify_ca_pass: empty means usable; the signing library's texts mean not.
      {"verify_ca_pass", "", Q6_DONE},
      {"verify_ca_pass", Big5("Error: 此帳戶不在清單中"), Q6_REFUSED},
      {"verify_ca_pass", Big5("憑證密碼錯誤"), Q6_UNAVAILABLE},
      {"register_products", "", Q6_DONE},
      // init_q6: both success forms, a running session, failures.
      {"init_q6", Big5("初始化成功"), Q6_DONE},
      {"init_q6", Big5("初始化成功，此版本預定於 2026/12/31 到期"), Q6_DONE},
      {"init_q6", Big5("已初始化"), Q6_DONE},
      {"init_q6", "socket connect error : 111 @ init_socket", Q6_UNAVAILABLE},
      {"init_q6", "socket error : 104 @ TR100135_QuerySignedAccounts" + Big5(", 下單帳號取得失敗"), Q6_UNAVAILABLE},
      {"init_q6", Big5("Error: 密碼錯誤"), Q6_SERVER_REFUSED},
      {"init_q6", Big5("無法開啟") + "/opt/q6//err_code.txt", Q6_REFUSED},
      // Orders: acknowledgements by reply code, connection texts by phase.
      {"stock_order2", ack, Q6_DONE},
      {"stock_order2", refused_ack, Q6_SERVER_REFUSED},
      {"future_order", futures_ack, Q6_SERVER_REFUSED},
      {"fo_order_qry2", refused_ack, Q6_DONE},  // data of a query, no acknowledgement
      {"stock_order2", "Error: socket error : 32 @ stock_order2", Q6_IN_DOUBT},
      {"stock_order2", Big5("Error: 連線中斷, 未送出"), Q6_UNAVAILABLE},
      {"future_order", "socket error : 32 @ future_order" + Big5(", 送單失敗"), Q6_IN_DOUBT},
      {"future_order", "socket connect error : 111 @ init_socket" + Big5(", 送單失敗"), Q6_UNAVAILABLE},
      {"stock_order2", Big5("Error: 伺服器逾期無回應，請稍候再試。"), Q6_IN_DOUBT},
      {"stock_order2", "00", Q6_IN_DOUBT},
      {"stock_order2", Big5("Error: 交易頻率過高，送單失敗。 (請稍候重試)"), Q6_UNAVAILABLE},
      {"option_order", Big5("委託內容錯誤, 無此組合,同買賣,同結算日,同買賣權,同履約價,不同商品"), Q6_REFUSED},
      {"stock_order2", Big5("Error: 證券價別錯誤。 (' '限價, '0'市價, '2'漲停價, '3'跌停價)"), Q6_REFUSED},
      // The server's own texts; a component text behind "Error: " is the
      // server's unless it is a connection text.
      {"fo_order_qry2", Big5("Error: TR [20000] 查無資料\n (查無相關紀錄)"), Q6_SERVER_REFUSED},
      {"fo_order_qry2", Big5("Error: 分公司/客戶帳戶 錯誤"), Q6_SERVER_REFUSED},
      {"fo_order_qry2", Big5("期間內無相關紀錄"), Q6_DONE},
      {nullptr, "OK", Q6_DONE},
      {nullptr, "0002" + std::string(100, ' '), Q6_DONE},
      // "Error" is looked for at character starts only: 0xA4 0x45 is one
      // character whose trail byte is 'E'.
      {nullptr, "\xA4" "Error", Q6_DONE},
      {nullptr, "\xA4\x40" "Error", Q6_SERVER_REFUSED},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(KindOf(c.call, c.text), c.kind) << (c.call ? c.call : "(any)") << ": " << c.text;
    EXPECT_EQ(KindFromC(c.call, c.text.data(), c.text.size()), c.kind) << "from C: " << c.text;
  }
}

}  // namespace
