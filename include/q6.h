/*
 * q6: order entry with the broker's order server.
 *
 * A program logs in (init_q6), registers the user's certificate
 * (add_acc_ca), places, changes and cancels stock, futures and options
 * orders, takes the reports the server pushes from the response store, runs
 * queries, and logs out (log_out). docs/quickstart.md shows a first program;
 * include/q6/q6.hpp is a typed C++ layer over these functions, and
 * include/q6/error_kinds.h tells of any result text what kind of outcome it
 * is.
 *
 * Conventions of every function below:
 *   - Text arguments are NUL-terminated 8-bit strings in code page 950
 *     (Big5). A null pointer counts as an empty text. Numbers, prices and
 *     dates are passed as decimal text.
 *   - Text results are automation strings (q6_result, a BSTR on Windows)
 *     holding code-page-950 bytes unchanged: a 4-byte byte count stored just
 *     before the pointer, the bytes, then two zero bytes. The caller owns
 *     every result and frees it with q6_free_result (SysFreeString on
 *     Windows); q6_result_length (SysStringByteLen) gives its byte count.
 *     Results may hold zero bytes only where a function says so; read them
 *     by their length, not up to the first zero.
 *   - Every result has one of five kinds, told by q6_kind_of in
 *     q6/error_kinds.h (docs/errors.md lists every text):
 *       done, refused by the component (nothing sent), refused by the server,
 *       in doubt (sent, no usable answer: look an order up with get_response
 *       or the order query before sending it again), unavailable now (not
 *       logged in, no certificate, connection down before sending, a rate
 *       window).
 *     The forms each function documents below are, in short:
 *       not logged in   "尚未登入, 請先初始化"
 *       no certificate  "未憑證檢驗" (the server has not confirmed add_acc_ca)
 *       bad argument    a fixed message, most often "參數長度錯誤"
 *       server refusal  a text containing "Error" (the server's, or
 *                       "Error: TR [code] text" with the text of the code in
 *                       err_code.txt), or an acknowledgement with reply code 04
 *       transport       "Error: 伺服器逾期無回應，請稍候再試。" after 30 s without
 *                       an answer, or the connection's text ("socket error :
 *                       N @ call", "Error: SERVER TIME-OUT @ call", ...;
 *                       order calls may put "Error: " in front).
 *   - The component reads q6.ini and err_code.txt from its own folder: the
 *     folder of the library file as the program loaded it (docs/settings.md).
 *     Its log goes to a "logs" folder there.
 *   - init_q6 overwrites the first bytes of the caller's password (at most 8,
 *     never past its terminator) with 0xFF once the login step is reached.
 *   - get_response_evt returns a handle to the system-wide report event that
 *     is signalled whenever a report is stored. On Windows it is an event
 *     HANDLE (close it with CloseHandle); on Linux it is a sem_t* of the POSIX
 *     named semaphore whose name get_response_evtname gives with "/" in front
 *     and characters other than letters, digits, '.', '_' and '-' replaced by
 *     '_' (wait on it with sem_wait, close it with q6_close_event).
 *
 * Threads: every function runs on the caller's thread and may be called from
 * several threads at once, except that init_q6 and log_out are meant to be
 * called from one thread at a time and not while other calls run. Calls that
 * talk to the server each wait for their own answer (at most 30 s). The
 * component runs threads of its own while a session lasts (receiving,
 * keep-alive and reconnection, signing, logging); log_out ends them all.
 * Call log_out before unloading the library. Unloading it while a session
 * runs returns at once, and the library stays loaded (its threads keep it)
 * until the process ends. A process may also end without log_out, with the
 * library loaded or not: on Linux the component then ends its session and
 * its threads at exit, before the signing library's exit-time cleanups run;
 * on Windows the system ends them first.
 *
 * Connection: after 30 s without a request a keep-alive is sent. Once a
 * certificate is registered, a lost connection is re-established by itself
 * (one attempt: connect, log in with the stored password, certificates and
 * report registration again); when that attempt fails the session is over
 * and calls answer "尚未登入, 請先初始化" until init_q6 is called again.
 * Without a certificate nothing reconnects. docs/threading.md tells how a
 * program notices both.
 */
#ifndef Q6_H_
#define Q6_H_

#ifdef _WIN32
#include <wtypes.h>
#ifdef Q6_BUILDING_LIBRARY
#define Q6_API /* the exports are listed in q6x64.def */
#else
#define Q6_API __declspec(dllimport)
#endif
typedef BSTR q6_result;
#else
#define Q6_API __attribute__((visibility("default")))
typedef char* q6_result;
#endif

/* ------------------------------------------------------------------------
 * Named values.
 * ------------------------------------------------------------------------ */

/* Echo modes (change_echo switches between them; a new process starts in
   Q6_ECHO_WAIT). Wait: an order call returns the server's acknowledgement.
   No wait: it returns at once with a "...送出: [...]" confirmation and the
   acknowledgement arrives in the response store as a record of type
   Q6_REPORT_TYPE_ACK. */
#define Q6_ECHO_NO_WAIT 0
#define Q6_ECHO_WAIT 1

/* Seconds a call waits for the server's answer, and the idle time after
   which a keep-alive is sent. */
#define Q6_REPLY_TIMEOUT_SECONDS 30
#define Q6_KEEPALIVE_SECONDS 30

/* The response store. Records are read 246 characters wide
   (timer_response_log, get_response_log, fifo_response). fifo_response
   writes a record and a terminator: give it a buffer of at least
   Q6_RECORD_BUFFER_SIZE bytes. */
#define Q6_RECORD_WIDTH 246
#define Q6_RECORD_BUFFER_SIZE 247
/* The text timer_response_log and get_response_log answer when the store is
   empty: "無回報紀錄" in code page 950. */
#define Q6_NO_REPORTS "\265L\246^\263\370\254\366\277\375"

/* Report records (as the server pushes them, 223 characters, then padded
   with blanks to Q6_RECORD_WIDTH by the reads): a 2-digit reply code, a
   2-digit record type, and the 219-character body that parse_response
   splits. Pass record + Q6_REPORT_BODY_OFFSET to parse_response. */
#define Q6_REPORT_LENGTH 223
#define Q6_REPORT_CODE_OFFSET 0 /* 2 digits */
#define Q6_REPORT_TYPE_OFFSET 2 /* 2 digits */
#define Q6_REPORT_BODY_OFFSET 4
#define Q6_REPORT_BODY_LENGTH 219
/* Reply codes: 01 to 04 an order acknowledgement (converted into a record
   in no-wait mode); 88 to 98 a pushed report (stock fills 90, other stock
   events 91, futures 92/93, options 97/98). Record types: */
#define Q6_REPORT_TYPE_ACK "01"    /* an acknowledgement, converted */
#define Q6_REPORT_TYPE_FILL "02"   /* a fill */
#define Q6_REPORT_TYPE_CHANGE "03" /* a price change took effect */
#define Q6_REPORT_TYPE_CANCEL "04" /* a cancel (asked for, or IOC/FOK rest) */

/* parse_response's outputs, in argument order (out1 = 1), with the field's
   offset and width in the report body. The conversion is the component's:
   texts lose their trailing blanks, prices come as decimal text with four
   decimals, the quantity as a decimal integer; the rest are the raw bytes. */
enum q6_report_output {
  Q6_REPORT_DATE = 1,           /*   0,  8 text: YYYYMMDD */
  Q6_REPORT_BRANCH = 2,         /*   8,  8 text: market letter (S, F) and branch */
  Q6_REPORT_ACCOUNT = 3,        /*  16,  7 raw */
  Q6_REPORT_ORDER_NUMBER = 4,   /*  23,  5 raw */
  Q6_REPORT_SEQUENCE = 5,       /*  28,  6 raw: the order sequence */
  Q6_REPORT_CODE = 6,           /*  34, 10 text: the product of this leg */
  Q6_REPORT_SIDE = 7,           /*  44,  3 raw: "01 " sell, "02 " buy */
  Q6_REPORT_ORDER_TYPE = 8,     /*  47,  2 raw: stock order type or position effect */
  Q6_REPORT_PRICE = 9,          /*  49, 10 price: 1/10000, 1/1000 when the branch begins with F */
  Q6_REPORT_ORDER_PRICE = 10,   /*  59, 10 price: 1/10000 */
  Q6_REPORT_TIME_IN_FORCE = 11, /*  69,  3 raw */
  Q6_REPORT_QUANTITY = 12,      /*  72,  6 integer: the quantity of this event */
  Q6_REPORT_WORKING = 13,       /*  78,  6 raw: the quantity still working after it */
  Q6_REPORT_FILL_ID = 14,       /*  84, 20 text */
  Q6_REPORT_STATUS = 15,        /* 104,  4 raw */
  Q6_REPORT_MESSAGE = 16,       /* 108, 60 text (code page 950) */
  Q6_REPORT_FIELD17 = 17,       /* 168,  3 raw */
  Q6_REPORT_FIELD18 = 18,       /* 171, 15 raw */
  Q6_REPORT_LEG = 19,           /* 186,  1 raw: ' ' one leg, '1' or '2' */
  Q6_REPORT_TIME = 20,          /* 187,  6 raw: HHMMSS */
  Q6_REPORT_FIELD21 = 21,       /* 193,  6 raw */
  Q6_REPORT_FUNCTION = 22,      /* 199,  1 raw: the acknowledged request's function */
  Q6_REPORT_FIELD23 = 23,       /* 200,  4 raw */
  Q6_REPORT_FIELD24 = 24,       /* 204,  8 raw */
  Q6_REPORT_FIELD25 = 25,       /* 212,  6 raw */
  Q6_REPORT_FIELD26 = 26        /* 218,  1 raw */
};
#define Q6_REPORT_OUTPUTS 26

/* Order acknowledgements: the answer of an order call in wait mode.
   Lengths: stock 149, futures 184, options 189. Bytes 0-1 are the reply
   code (01 order, 02 change, 03 cancel accepted; 04 refused: the message
   says why), byte 2 the market (S stock, F futures and options). Offsets
   and widths of the fields: */
#define Q6_ACK_STOCK_LENGTH 149
#define Q6_ACK_FUTURES_LENGTH 184
#define Q6_ACK_OPTIONS_LENGTH 189
#define Q6_ACK_REPLY_CODE_OFFSET 0 /* 2 */
#define Q6_ACK_MARKET_OFFSET 2     /* 1: 'S' or 'F' */
#define Q6_ACK_BRANCH_OFFSET 3     /* 7 */
#define Q6_ACK_ACCOUNT_OFFSET 10   /* 7 */
#define Q6_ACK_CODE_ACCEPTED_ORDER "01"
#define Q6_ACK_CODE_ACCEPTED_CHANGE "02"
#define Q6_ACK_CODE_ACCEPTED_CANCEL "03"
#define Q6_ACK_CODE_REFUSED "04"
/* Stock (149 bytes). */
#define Q6_ACK_STOCK_CODE_OFFSET 17        /*  6 */
#define Q6_ACK_STOCK_PRICE_OFFSET 23       /*  9: 5 integer digits, 4 decimals */
#define Q6_ACK_STOCK_QUANTITY_OFFSET 32    /*  6 */
#define Q6_ACK_STOCK_SEQUENCE_OFFSET 38    /*  6 */
#define Q6_ACK_STOCK_TIME_OFFSET 60        /*  6: HHMMSS */
#define Q6_ACK_STOCK_NUMBER_OFFSET 66      /*  5: the order number */
#define Q6_ACK_STOCK_TIF_OFFSET 71         /*  3 */
#define Q6_ACK_STOCK_SIDE_OFFSET 80        /*  1: B, S */
#define Q6_ACK_STOCK_PRICE_TYPE_OFFSET 81  /*  1 */
#define Q6_ACK_STOCK_FUNCTION_OFFSET 84    /*  1 */
#define Q6_ACK_STOCK_STATUS_OFFSET 85      /*  2 */
#define Q6_ACK_STOCK_MESSAGE_OFFSET 87     /* 60 */
#define Q6_ACK_STOCK_SELL_FIRST_OFFSET 148 /*  1: Y, N */
/* Futures (184 bytes); options (189 bytes) have five more bytes after the
   price, which move every field from Q6_ACK_FUTURES_PRICE_TYPE_OFFSET on by
   Q6_ACK_OPTIONS_SHIFT. */
#define Q6_ACK_FUTURES_CODE_OFFSET 18       /* 10: a spread as AAAXY/ZW */
#define Q6_ACK_FUTURES_SIDE_OFFSET 29       /*  1 */
#define Q6_ACK_FUTURES_PRICE_OFFSET 30      /* 12: 6 integer, 6 decimal digits */
#define Q6_ACK_FUTURES_PRICE_TYPE_OFFSET 42 /*  3 */
#define Q6_ACK_FUTURES_QUANTITY_OFFSET 45   /*  4 */
#define Q6_ACK_FUTURES_NUMBER_OFFSET 49     /*  6: the order number */
#define Q6_ACK_FUTURES_SEQUENCE_OFFSET 55   /*  6 */
#define Q6_ACK_FUTURES_TIF_OFFSET 61        /*  3 */
#define Q6_ACK_FUTURES_TIME_OFFSET 113      /*  6 */
#define Q6_ACK_FUTURES_FUNCTION_OFFSET 119  /*  1 */
#define Q6_ACK_FUTURES_STATUS_OFFSET 120    /*  4 */
#define Q6_ACK_FUTURES_MESSAGE_OFFSET 124   /* 60 */
#define Q6_ACK_OPTIONS_SHIFT 5

/* parse_reply's outputs, in argument order (out1 = 1). It returns 1 for a
   stock acknowledgement, 2 for a futures one, 0 for anything else. Options
   acknowledgements (189 bytes) are read with the futures columns, so that
   their fields from the price type on come five bytes early: read those
   with the offsets above. */
enum q6_reply_output {
  Q6_REPLY_BRANCH = 1,     /* text: market letter and branch */
  Q6_REPLY_ACCOUNT = 2,    /* raw */
  Q6_REPLY_NUMBER = 3,     /* raw: order number (stock 5, futures 6) */
  Q6_REPLY_SEQUENCE = 4,   /* raw: order sequence */
  Q6_REPLY_CODE = 5,       /* text: product code */
  Q6_REPLY_PRICE = 6,      /* stock: decimal text; futures: the 12 digits */
  Q6_REPLY_UNUSED7 = 7,    /* never set */
  Q6_REPLY_QUANTITY = 8,   /* integer */
  Q6_REPLY_TIME = 9,       /* raw: HHMMSS */
  Q6_REPLY_STATUS = 10,    /* stock: text (2); futures: raw (4) */
  Q6_REPLY_MESSAGE = 11,   /* text (code page 950) */
  Q6_REPLY_PRICE_TYPE = 12, /* stock only: price type and market flag */
  Q6_REPLY_FUNCTION = 13,  /* stock: function (1); futures: price type (3) */
  Q6_REPLY_LAST = 14       /* stock: sell-first (1); futures: time in force (3) */
};
#define Q6_REPLY_OUTPUTS 14

/* The lengths of query results' fixed parts. */
#define Q6_UNSETTLED_HEAD_LENGTH 208   /* fo_unsettled_qry: head, then records */
#define Q6_UNSETTLED_RECORD_LENGTH 192 /* 190 when converted from 176 */
#define Q6_ORDER_QUERY_HEAD_LENGTH 43  /* fo_order_qry(2): head with the count at 40 */
#define Q6_ORDER_QUERY_RECORD_LENGTH 193
#define Q6_RECALL_COUNT_LENGTH 5       /* get_response: count, then records */
#define Q6_RECALL_RECORD_LENGTH 245
#define Q6_MONEY_FIELD_LENGTH 20       /* fo_get_day_info, fo_get_hist_info values */

#ifdef __cplusplus
extern "C" {
#endif

#if !defined(_WIN32) || defined(Q6_BUILDING_LIBRARY)
/* Result strings and the report event on Linux. The Windows DLL does not
   export these: use SysStringByteLen, SysFreeString and CloseHandle. */
Q6_API unsigned int q6_result_length(q6_result s);
Q6_API void q6_free_result(q6_result s);
Q6_API void q6_close_event(void* event_handle);
#endif

/* ------------------------------------------------------------------------
 * Session and start-up.
 * ------------------------------------------------------------------------ */

/* Logs in: reads q6.ini and err_code.txt beside the library, opens the log,
   loads the signing library, connects (directly or through the HTTP proxy
   of q6.ini), checks the component version, logs in and fetches the
   accounts the user may trade (show_list2), then starts the component's
   threads.
     user_id   up to 10 characters; shorter ids are padded with blanks,
               letters are upper-cased.
     password  the login password (the first 16 characters are sent); must
               point to a writable buffer, which is overwritten (see the top).
   Results: "初始化成功" (no_msgbox=1) or "初始化成功，" followed by the
   component-expiry notice, possibly empty (no_msgbox=0): done. "已初始化":
   a session runs already; nothing was sent, but the stored user id and
   password are now these. Failures: "Log create failed, stop.\r\n..." (the
   user chose Cancel in the message box), "Error: 無法載入憑證驗章元件",
   "無法開啟" and the path of err_code.txt, "Server連接設定錯誤,
   請確認q6.ini的參數", a connection text, "Error: 版本無效，請使用目前發行版本。",
   the server's login refusal, a text ending ", 下單帳號取得失敗".
   One thread at a time; not while other calls run. */
Q6_API q6_result init_q6(const char* user_id, char* password);

/* Ends the session: unregisters report delivery, says goodbye to the server,
   closes the connection, stops the component's threads, forgets the
   accounts, the certificates' signing state and the stored password.
   Always 0. Reports already stored stay in the response store. Safe to
   call without a session. One thread at a time. */
Q6_API int log_out(void);

/* Registers (mode 1) or unregisters (mode 0) delivery of pushed reports for
   the user and every account; sends without waiting for an answer. Needs a
   session and a confirmed certificate: -1 otherwise (nothing sent). 0
   otherwise; any other mode sends nothing and returns 0, which makes
   do_register(2) a test of "logged in and certificate confirmed". With
   no_unsolicited=0 in q6.ini the component registers by itself once the
   certificate is confirmed, and after every reconnection. */
Q6_API int do_register(int mode);

/* Switches the echo mode (Q6_ECHO_WAIT <-> Q6_ECHO_NO_WAIT) for the whole
   process and says which it is now: "非等待模式.下單時不等待確認回應(Echo)
   .請由回報紀錄中檢索" (no wait) or "等待模式.下單時等待確認回應(Echo)" (wait).
   Needs no session; the mode survives log_out. */
Q6_API q6_result change_echo(void);

/* ------------------------------------------------------------------------
 * Diagnostics. No session needed; nothing is sent; never a failure.
 * ------------------------------------------------------------------------ */

/* "IP address : <Address>\nport : <Port>" from q6.ini (read by init_q6). */
Q6_API q6_result show_ip(void);
/* "版本號碼: <version> 更新日期: <build time>" followed by " for UAT",
   " for REAL" or " for <Address>". The version is five digits. */
Q6_API q6_result show_version(void);
/* The session's accounts, one line each ended by "\n":
   "<branch>-<account>-<account text>" with blanks removed; empty without a
   session. */
Q6_API q6_result show_list(void);
/* The same with the market letter first: "S..." stock, "F..." futures and
   options. */
Q6_API q6_result show_list2(void);

/* ------------------------------------------------------------------------
 * Certification test. Submits the broker's one-time API test to the test
   server of q6.ini (test_Address, a dotted IPv4 address, and test_Port) on a
 * connection of its own; no answer is awaited.
 * ------------------------------------------------------------------------ */

/* user_id (10), branch (7), account (7): letters, digits and blanks;
   content: 12 comma-separated fields of widths 1, 6, 11, 1, 3, 3, 1, 6, 11,
   1, 3, 3, below 64 bytes in all. Needs a login by init_q6 (not only a
   reconnection). Results: "已交付測試。審核完成後，請重新登入，即可使用 API 服務。"
   (handed in; whether it reached the server is not checked),
   "Error: 無法連續送出，請稍候再試。" (10 submissions within 6 minutes; every
   call counts), "Error: 無效字元。", "尚未登入, 請先初始化". */
Q6_API q6_result exam1st(const char* user_id, const char* branch, const char* account,
                         const char* content);

/* ------------------------------------------------------------------------
 * Certificates. Orders and most queries need the user's certificate,
 * registered here and confirmed by the server.
 * ------------------------------------------------------------------------ */

/* Registers the certificate file "Moravel.pfx" in folder capath, with its
   password pass, for user userid (cut or padded to 10 characters; compared
   byte for byte with the login id, so give it upper-cased). branch and acct
   are only logged. The component then signs ahead of time (PRE_CA tokens
   per user, one per order). For the login user's first registration the
   certificate is announced to the server, whose "OK" confirms it.
   Results: "CA憑證資料登錄成功 [<user id>]": the certificate signs; the
   server's confirmation is not part of this text (orders answer "未憑證檢驗"
   and do_register(2) returns -1 when the server refused it). Failures,
   nothing sent: "參數長度錯誤" (userid, capath or pass empty),
   "Error: CA憑證資料登錄失敗 [ <reason> ]" (wrong password, file or user:
   verify_ca_pass then gives the signing library's reason, and a later call
   with good credentials replaces the failed ones). It needs a started
   session (init_q6 loads the signing library): before init_q6 or after
   log_out it answers at once "Error: CA憑證資料登錄失敗 [ 尚未登入,
   請先初始化 ]" and keeps nothing. A registration is replayed after every
   reconnection. */
Q6_API q6_result add_acc_ca(const char* branch, const char* acct, const char* userid,
                            const char* capath, const char* pass);

/* Whether the user of the account (branch, acct) has a usable certificate:
   an EMPTY result means yes. Otherwise "Error: 此帳戶不在清單中" (not an
   account of the session), "Error: 請先登記欲下單帳戶之CA憑證資料" (no
   certificate registered), or the signing failure's text. Sends nothing. */
Q6_API q6_result verify_ca_pass(const char* branch, const char* acct);

/* ------------------------------------------------------------------------
 * Reports. The server pushes a record for every fill, change and cancel to
 * sessions that registered for them (do_register, or no_unsolicited=0); in
 * no-wait mode the order acknowledgements come as records too. They wait in
 * the response store, oldest first, until taken. Each stored record signals
 * the report event once: after waking, take records until the store is
 * empty. The store outlives log_out and reconnections.
 * ------------------------------------------------------------------------ */

/* The report recall: asks the server for the user's reports of the day.
   Needs a session and a certificate. Result: 5 digits (the count N), then N
   records of Q6_RECALL_RECORD_LENGTH characters; or a failure text (not
   logged in, no certificate, transport, the server's "Error" text). */
Q6_API q6_result get_response(void);
/* A new handle to the report event (see the top); null when it cannot be
   opened. The caller closes it. */
Q6_API void* get_response_evt(void);
/* The report event's name, "Global\q6rsp" and 8 hexadecimal digits. */
Q6_API q6_result get_response_evtname(void);
/* Every stored record, oldest first, each Q6_RECORD_WIDTH characters, joined;
   the store keeps them. Q6_NO_REPORTS when empty. */
Q6_API q6_result get_response_log(void);
/* Takes the oldest record: Q6_RECORD_WIDTH characters (longer records are
   cut, shorter ones padded with blanks). Q6_NO_REPORTS when empty. */
Q6_API q6_result timer_response_log(void);
/* 1 when the store holds a record, 0 when it is empty. */
Q6_API int check_response_buffer(void);
/* Takes the oldest record into buffer (at least Q6_RECORD_BUFFER_SIZE
   bytes): Q6_RECORD_WIDTH characters and a terminator; returns their count,
   or 0 when the store is empty (buffer untouched). */
Q6_API int fifo_response(char* buffer);
/* Splits a report body (a record + Q6_REPORT_BODY_OFFSET) into the 26
   outputs of enum q6_report_output. Each non-null output receives a new
   result string the caller frees; null outputs are skipped. Returns
   Q6_REPORT_BODY_LENGTH. Reads at most the body's 219 characters and stops
   at a terminator. */
Q6_API int parse_response(const char* body, q6_result* out1, q6_result* out2, q6_result* out3,
                          q6_result* out4, q6_result* out5, q6_result* out6, q6_result* out7,
                          q6_result* out8, q6_result* out9, q6_result* out10, q6_result* out11,
                          q6_result* out12, q6_result* out13, q6_result* out14,
                          q6_result* out15, q6_result* out16, q6_result* out17,
                          q6_result* out18, q6_result* out19, q6_result* out20,
                          q6_result* out21, q6_result* out22, q6_result* out23,
                          q6_result* out24, q6_result* out25, q6_result* out26);
/* Splits an order acknowledgement into the 14 outputs of enum
   q6_reply_output; returns 1 (stock), 2 (futures) or 0 (not an
   acknowledgement: no output is set). Outputs as for parse_response. */
Q6_API int parse_reply(const char* reply, q6_result* out1, q6_result* out2, q6_result* out3,
                       q6_result* out4, q6_result* out5, q6_result* out6, q6_result* out7,
                       q6_result* out8, q6_result* out9, q6_result* out10, q6_result* out11,
                       q6_result* out12, q6_result* out13, q6_result* out14);

/* ------------------------------------------------------------------------
 * Orders. Each order, change and cancel spends one of the certificate's
 * pre-signed tokens and is sent with the user's id; the component does not
 * sign the order's content.
 *
 * Results of every order call (besides those it names):
 *   wait mode     the server's acknowledgement (see Q6_ACK_*): reply code 01,
 *                 02 or 03 accepted, 04 refused; or the server's "Error" text.
 *   no-wait mode  "證券委託送出: [...]" and its like with the end of the
 *                 request: sent; the acknowledgement arrives as a record.
 *   refused       "尚未登入, 請先初始化", "未憑證檢驗", "Error: CA" (no
 *                 certificate for the account's user), the call's argument
 *                 messages; nothing sent.
 *   transport     "Error: 伺服器逾期無回應，請稍候再試。" or a connection text:
 *                 the order may have reached the server. Look it up
 *                 (get_response, fo_order_qry) before sending it again.
 * New orders (not changes or cancels) pass a rate window of 200 per account
 * per second: "Error: 交易頻率過高，送單失敗。 (請稍候重試)". A new order for an
 * account that is not the session's gets the same text.
 * ------------------------------------------------------------------------ */

/* Always an empty result. */
Q6_API q6_result register_products(void);

/* A stock order with time in force ROD: stock_order2 without its last
   argument. */
Q6_API q6_result stock_order(const char* buy_sell, const char* branch, const char* account,
                             const char* code, const char* ord_type, const char* price,
                             const char* qty, const char* price_type);
/* A new stock order (request 40001).
     buy_sell       "B" buy, "S" sell, "F" sell first (day trade).
     branch         4 characters; one leading "S" is dropped.
     account        7 characters.
     code           the stock code, at most 6 characters.
     ord_type       "00" cash, "03" margin purchase, "04" short sale (whole
                    lots); "20" odd lot (ROD only); "P0", "P3", "P4" the same
                    at the fixed (closing) price.
     price          at most 5 integer digits and 4 decimals, e.g. "100.5";
                    ignored (sent as 0) for market, limit-up and limit-down
                    orders and for P0.
     qty            lots (shares for odd lots), at most 6 digits.
     price_type     " " limit, "0" market, "2" limit-up, "3" limit-down.
     time_in_force  "ROD", "IOC" or "FOK".
   Refusals: "Error: 證券帳號無效。 ...", "分公司/客戶帳戶 錯誤",
   "Error: 證券買賣別無效。 ...", "Error: 證券價格錯誤。 ...",
   "Error: 證券盤別錯誤。 ...", "Error: 證券價別錯誤。 ...",
   "Error: 證券委託別錯誤。 ...", "Error: 證券零股錯誤。 ...",
   "參數長度錯誤", "商品價格輸入錯誤,請重新確認", "Error: 證券商品代碼無效。 ...",
   "Error: 證券張數無效。 ...", "張數需大於 0". */
Q6_API q6_result stock_order2(const char* buy_sell, const char* branch, const char* account,
                              const char* code, const char* ord_type, const char* price,
                              const char* qty, const char* price_type,
                              const char* time_in_force);
/* Changes the price of a working stock order, named by ord_seq (6
   characters) and ord_num (5) from its acknowledgement; pre_order: "0" for
   orders entered during the session. The other arguments as the order's
   (price and price_type are the new ones). No rate window. */
Q6_API q6_result stock_change(const char* buy_sell, const char* branch, const char* account,
                              const char* code, const char* ord_type, const char* ord_seq,
                              const char* ord_num, const char* pre_order,
                              const char* time_in_force, const char* price,
                              const char* price_type);
/* Cancels a working stock order; arguments as for stock_change. */
Q6_API q6_result stock_cancel(const char* buy_sell, const char* branch, const char* account,
                              const char* code, const char* ord_type, const char* ord_seq,
                              const char* ord_num, const char* pre_order);
/* A new futures order (request 40005), on one contract or a calendar spread.
     buy_sell       "B" buy; any other character sells.
     branch, account  7 characters each.
     code           5 characters (e.g. "TXFA7"), or a spread of 8 with a '/'
                    ("TXFA7/B7": TXFA7 against TXFB7).
     price          at most 13 characters, up to 6 decimals, may begin with
                    '-' (spreads); sent only with "LMT". A limit price of 0
                    or below is refused on one contract.
     qty            contracts, 1 to 999.
     price_type     "LMT" limit, "MKT" market, "MKP" market with protection.
     time_in_force  "ROD", "IOC", "FOK"; market orders not "ROD".
     oct_type       one character, the position effect as the broker codes it.
   Refusals: "參數長度錯誤", "無效的商品代碼", "複式商品名稱錯誤", "商品名稱錯誤",
   "張數需大於 0", "價格 參數錯誤", "市價單無法選取<當日有效委託>(ROD)",
   "分公司/客戶帳戶 錯誤". A send failure answers the connection text
   followed by ", 送單失敗". */
Q6_API q6_result future_order(const char* buy_sell, const char* branch, const char* account,
                              const char* code, const char* price, const char* qty,
                              const char* price_type, const char* time_in_force,
                              const char* oct_type);
/* Changes the price of a working futures order: ord_seq (6) and ord_num from
   its acknowledgement, branch and account (7 each), code (at most 10; a
   spread code counts up to its '/'), the new price (at most 12 characters),
   pre_order (1 character, "0" for orders entered during the session).
   A send failure answers "伺服器沒回應"; no-wait mode
   "已送出改價，請由主動回報判斷是否成功。". */
Q6_API q6_result future_change(const char* ord_seq, const char* ord_num, const char* branch,
                               const char* account, const char* code, const char* price,
                               const char* pre_order);
/* Cancels a working futures order: branch, account (7 each), code (5),
   ord_seq (up to 6), ord_num (up to 6), oct_type (only logged), pre_order (1). */
Q6_API q6_result future_cancel(const char* branch, const char* account, const char* code,
                               const char* ord_seq, const char* ord_num, const char* oct_type,
                               const char* pre_order);
/* A new options order on one series, or a two-leg combination.
     buy_sell       "B" or "S".
     branch, account  7 characters each.
     code           the series, 10 characters: product (3), strike (5),
                    month letter (A-L calls, M-X puts for months 1-12), year
                    digit; e.g. "TXO17500L7".
     price          at most 7 characters, up to 6 decimals; sent only with
                    "LMT". A limit of 0 or below is refused on one series.
     qty            contracts, 1 to 999.
     price_type     "LMT" limit; anything else is sent as a market order.
     time_in_force  3 characters: "ROD", "IOC", "FOK"; a market order ("MKT")
                    or a combination not "ROD".
     oct_type       one character, the position effect.
     combo_flag     "S" one series, "C" a combination.
     buy_sell2, code2  the second leg of a combination (1 and 10 characters).
   The legs of a combination must form one of the permitted pairs (the
   component picks its code); otherwise "委託內容錯誤, 無此組合" and how the
   legs relate (",同買賣", ",不同結算日", ...). Refusals besides:
   "參數長度錯誤", "無效的商品代碼", "張數需大於 0",
   "市價單&複式選擇權單無法選取<當日有效委託>(ROD)", "價格需大於 0",
   "分公司/客戶帳號 錯誤", "API 參數錯誤", "商品價格輸入錯誤,請重新確認",
   "商品價格長度錯誤". A send failure answers "送單失敗". */
Q6_API q6_result option_order(const char* buy_sell, const char* branch, const char* account,
                              const char* code, const char* price, const char* qty,
                              const char* price_type, const char* time_in_force,
                              const char* oct_type, const char* combo_flag,
                              const char* buy_sell2, const char* code2);
/* Changes the price of a working options order; as future_change with the
   10-character series as code. */
Q6_API q6_result option_change(const char* ord_seq, const char* ord_num, const char* branch,
                               const char* account, const char* code, const char* price,
                               const char* pre_order);
/* Cancels a working options order; as future_cancel with the 10-character
   series as code. */
Q6_API q6_result option_cancel(const char* branch, const char* account, const char* code,
                               const char* ord_seq, const char* ord_num, const char* oct_type,
                               const char* pre_order);

/* ------------------------------------------------------------------------
 * Queries. Each needs a session and a confirmed certificate (except
 * stock_balance_sum and stock_balance_detail, which need only the account
 * in the session) and an account of the session; they answer
 * "參數長度錯誤" for a missing or wrongly sized argument, "分公司/客戶帳戶 錯誤"
 * for an account that is not the session's, a transport text, or the
 * server's text when it contains "Error". Records are fixed-width text;
 * docs/records.md lists their fields. Paging arguments (flag, leng, next,
 * prev) are 4 characters each and passed through; time_out is only logged.
 * ------------------------------------------------------------------------ */

/* Unsettled futures and options positions of one account (gnbu "0";
   "1", a group, answers "Error: 本功能暫不提供群組查詢", anything else
   "gnbu 參數無效"). group_name at most 16, branch and acct 7, type1 and
   type2 one character each. At most two calls per account per second
   ("Error: 短時間內查詢次數過多，請稍後嘗試..."). Result: a head of
   Q6_UNSETTLED_HEAD_LENGTH bytes, then records of
   Q6_UNSETTLED_RECORD_LENGTH; "Error: 伺服器回傳資料長度有誤，請確認版本相容性。"
   for a reply of another length. */
Q6_API q6_result fo_unsettled_qry(const char* flag, const char* leng, const char* next,
                                  const char* prev, const char* gnbu, const char* group_name,
                                  const char* branch, const char* acct, const char* type1,
                                  const char* type2, const char* time_out);
/* fo_order_qry2 with preorder and source each " ". */
Q6_API q6_result fo_order_qry(const char* branch, const char* acct, const char* code,
                              const char* ord_match_flag, const char* ord_type,
                              const char* oct_type, const char* is_daily,
                              const char* start_date, const char* end_date);
/* Futures and options orders of an account between two dates (YYYYMMDD;
   otherwise "參數輸入錯誤 (查詢日期期間需以 YYYYMMDD ~ YYYYMMDD 代表)").
   code: at most 10 characters, empty for all. ord_match_flag, ord_type,
   oct_type, is_daily, preorder: one character each, passed to the server.
   All pages are fetched and joined (at most 999 records). Result:
   Q6_ORDER_QUERY_HEAD_LENGTH bytes with the count (3 digits) at 40, then
   the records of Q6_ORDER_QUERY_RECORD_LENGTH; "期間內無相關紀錄" (done: no
   records). */
Q6_API q6_result fo_order_qry2(const char* branch, const char* acct, const char* code,
                               const char* ord_match_flag, const char* ord_type,
                               const char* oct_type, const char* is_daily,
                               const char* start_date, const char* end_date,
                               const char* preorder, const char* source);
/* Returned (cancelled) futures and options orders of an account; the
   server's answer unchanged. */
Q6_API q6_result fo_returned_order_qry(const char* branch, const char* acct);
/* Stock holdings of one account (gnbu "0": branch up to 8, acct up to 7) or
   of a group (gnbu "1": group_name; branch and acct must still be an
   account of the session). The server's answer unchanged. */
Q6_API q6_result stock_balance_qry(const char* flag, const char* leng, const char* next,
                                   const char* prev, const char* gnbu, const char* group_name,
                                   const char* branch, const char* acct, const char* time_out);
/* Unrealised profit and loss of a stock account, summed. ttype and action:
   one character each, passed to the server. The server's answer without
   trailing blanks, and without its first six comma-separated fields when it
   begins "el,". */
Q6_API q6_result stock_balance_sum(const char* branch, const char* acct, const char* ttype,
                                   const char* action);
/* The same per stock; stock: at most 6 characters, empty for all. */
Q6_API q6_result stock_balance_detail(const char* branch, const char* acct, const char* stock,
                                      const char* ttype);
/* Money figures of a futures and options account for today: 14 characters
   of text, the record count (4 digits), then per record 33 values of
   Q6_MONEY_FIELD_LENGTH characters ("%020f": zero-padded, 6 decimals). */
Q6_API q6_result fo_get_day_info(const char* branch, const char* account);
/* Money figures between two dates (YYYYMMDD) within the last two months
   ("Error: 起始日不得晚於終止日", "Error: 僅提供近兩個月資料查詢"): 7 summary
   values, the record count (at least 4 digits), then per record its text
   (a date) and 14 values, each value Q6_MONEY_FIELD_LENGTH characters. */
Q6_API q6_result fo_get_hist_info(const char* branch, const char* account, const char* sdate,
                                  const char* edate);

#ifdef __cplusplus
}
#endif

#endif /* Q6_H_ */
