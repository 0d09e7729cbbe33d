/*
 * q6: order entry with the broker's order server.
 *
 * Conventions of every function below:
 *   - Text arguments are NUL-terminated 8-bit strings in code page 950
 *     (Big5). A null pointer counts as an empty text.
 *   - Text results are automation strings (q6_result, a BSTR on Windows)
 *     holding code-page-950 bytes unchanged: a 4-byte byte count stored just
 *     before the pointer, the bytes, then two zero bytes. The caller owns
 *     every result and frees it with q6_free_result (SysFreeString on
 *     Windows); q6_result_length gives its byte count.
 *   - Failures are texts, most of them beginning with "Error: "; look for
 *     "Error" anywhere in a server reply.
 *   - init_q6 overwrites the first bytes of the caller's password (at most 8,
 *     never past its terminator) with 0xFF once the login step is reached.
 *   - get_response_evt returns a handle to the system-wide report event that
 *     is signalled whenever a report is stored. On Windows it is an event
 *     HANDLE (close it with CloseHandle); on Linux it is a sem_t* of the POSIX
 *     named semaphore whose name get_response_evtname gives with "/" in front
 *     and characters other than letters, digits, '.', '_' and '-' replaced by
 *     '_' (wait on it with sem_wait, close it with q6_close_event).
 *
 * The library may be used from several threads; init_q6 and log_out are meant
 * to be called from one thread at a time.
 *
 * Call log_out before unloading the library. Unloading it while a session
 * runs returns at once, and the library stays loaded (its threads keep it)
 * until the process ends. A process may also end without log_out, with the
 * library loaded or not: on Linux the component then ends its session and
 * its threads at exit, before the signing library's exit-time cleanups run;
 * on Windows the system ends them first.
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

/* Session and start-up. */
Q6_API q6_result init_q6(const char* user_id, char* password);
Q6_API int log_out(void);
Q6_API int do_register(int mode);
Q6_API q6_result change_echo(void);

/* Diagnostics. */
Q6_API q6_result show_ip(void);
Q6_API q6_result show_version(void);
Q6_API q6_result show_list(void);
Q6_API q6_result show_list2(void);

/* Certification test. */
Q6_API q6_result exam1st(const char* user_id, const char* branch, const char* account,
                         const char* content);

/* Certificates. add_acc_ca needs a started session (init_q6 loads the
   signing library): before init_q6 or after log_out it answers at once
   with an "Error: " text that carries init_q6's "not logged in" refusal,
   and keeps nothing. Inside the session, credentials that cannot sign give
   an "Error: " text, verify_ca_pass then gives the signing library's
   reason, and a later call with good credentials replaces them. */
Q6_API q6_result add_acc_ca(const char* branch, const char* acct, const char* userid,
                            const char* capath, const char* pass);
Q6_API q6_result verify_ca_pass(const char* branch, const char* acct);

/* Reports. */
Q6_API q6_result get_response(void);
Q6_API void* get_response_evt(void);
Q6_API q6_result get_response_evtname(void);
Q6_API q6_result get_response_log(void);
Q6_API q6_result timer_response_log(void);
Q6_API int check_response_buffer(void);
Q6_API int fifo_response(char* buffer);
Q6_API int parse_response(const char* body, q6_result* out1, q6_result* out2, q6_result* out3,
                          q6_result* out4, q6_result* out5, q6_result* out6, q6_result* out7,
                          q6_result* out8, q6_result* out9, q6_result* out10, q6_result* out11,
                          q6_result* out12, q6_result* out13, q6_result* out14,
                          q6_result* out15, q6_result* out16, q6_result* out17,
                          q6_result* out18, q6_result* out19, q6_result* out20,
                          q6_result* out21, q6_result* out22, q6_result* out23,
                          q6_result* out24, q6_result* out25, q6_result* out26);
Q6_API int parse_reply(const char* reply, q6_result* out1, q6_result* out2, q6_result* out3,
                       q6_result* out4, q6_result* out5, q6_result* out6, q6_result* out7,
                       q6_result* out8, q6_result* out9, q6_result* out10, q6_result* out11,
                       q6_result* out12, q6_result* out13, q6_result* out14);

/* Orders. */
Q6_API q6_result register_products(void);
Q6_API q6_result stock_order(const char* buy_sell, const char* branch, const char* account,
                             const char* code, const char* ord_type, const char* price,
                             const char* qty, const char* price_type);
Q6_API q6_result stock_order2(const char* buy_sell, const char* branch, const char* account,
                              const char* code, const char* ord_type, const char* price,
                              const char* qty, const char* price_type,
                              const char* time_in_force);
Q6_API q6_result stock_change(const char* buy_sell, const char* branch, const char* account,
                              const char* code, const char* ord_type, const char* ord_seq,
                              const char* ord_num, const char* pre_order,
                              const char* time_in_force, const char* price,
                              const char* price_type);
Q6_API q6_result stock_cancel(const char* buy_sell, const char* branch, const char* account,
                              const char* code, const char* ord_type, const char* ord_seq,
                              const char* ord_num, const char* pre_order);
Q6_API q6_result future_order(const char* buy_sell, const char* branch, const char* account,
                              const char* code, const char* price, const char* qty,
                              const char* price_type, const char* time_in_force,
                              const char* oct_type);
Q6_API q6_result future_change(const char* ord_seq, const char* ord_num, const char* branch,
                               const char* account, const char* code, const char* price,
                               const char* pre_order);
Q6_API q6_result future_cancel(const char* branch, const char* account, const char* code,
                               const char* ord_seq, const char* ord_num, const char* oct_type,
                               const char* pre_order);
Q6_API q6_result option_order(const char* buy_sell, const char* branch, const char* account,
                              const char* code, const char* price, const char* qty,
                              const char* price_type, const char* time_in_force,
                              const char* oct_type, const char* combo_flag,
                              const char* buy_sell2, const char* code2);
Q6_API q6_result option_change(const char* ord_seq, const char* ord_num, const char* branch,
                               const char* account, const char* code, const char* price,
                               const char* pre_order);
Q6_API q6_result option_cancel(const char* branch, const char* account, const char* code,
                               const char* ord_seq, const char* ord_num, const char* oct_type,
                               const char* pre_order);

/* Queries. */
Q6_API q6_result fo_unsettled_qry(const char* flag, const char* leng, const char* next,
                                  const char* prev, const char* gnbu, const char* group_name,
                                  const char* branch, const char* acct, const char* type1,
                                  const char* type2, const char* time_out);
Q6_API q6_result fo_order_qry(const char* branch, const char* acct, const char* code,
                              const char* ord_match_flag, const char* ord_type,
                              const char* oct_type, const char* is_daily,
                              const char* start_date, const char* end_date);
Q6_API q6_result fo_order_qry2(const char* branch, const char* acct, const char* code,
                               const char* ord_match_flag, const char* ord_type,
                               const char* oct_type, const char* is_daily,
                               const char* start_date, const char* end_date,
                               const char* preorder, const char* source);
Q6_API q6_result fo_returned_order_qry(const char* branch, const char* acct);
Q6_API q6_result stock_balance_qry(const char* flag, const char* leng, const char* next,
                                   const char* prev, const char* gnbu, const char* group_name,
                                   const char* branch, const char* acct, const char* time_out);
Q6_API q6_result stock_balance_sum(const char* branch, const char* acct, const char* ttype,
                                   const char* action);
Q6_API q6_result stock_balance_detail(const char* branch, const char* acct, const char* stock,
                                      const char* ttype);
Q6_API q6_result fo_get_day_info(const char* branch, const char* account);
Q6_API q6_result fo_get_hist_info(const char* branch, const char* account, const char* sdate,
                                  const char* edate);

#ifdef __cplusplus
}
#endif

#endif /* Q6_H_ */
