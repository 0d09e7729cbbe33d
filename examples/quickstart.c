/* Your first program in C: log in, register the certificate, buy one lot of
   2330, wait for its fill report, list the holdings, log out. Every result
   is a string the program frees; q6_kind_of says what kind of outcome it
   is. */
#if !defined(_WIN32) && !defined(_POSIX_C_SOURCE)
#define _POSIX_C_SOURCE 200809L /* sem_timedwait, clock_gettime */
#endif
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include "q6.h"
#include "q6/error_kinds.h"

/* Results and the report event: BSTRs and an event HANDLE on Windows, the
   component's helpers and a POSIX semaphore on Linux. */
#ifdef _WIN32
#include <windows.h>
static unsigned Length(q6_result r) { return SysStringByteLen(r); }
static void Free(q6_result r) { SysFreeString(r); }
static void WaitASecond(void* event) { WaitForSingleObject(event, 1000); }
static void CloseEvent(void* event) { CloseHandle(event); }
#else
#include <semaphore.h>
#include <time.h>
static unsigned Length(q6_result r) { return q6_result_length(r); }
static void Free(q6_result r) { q6_free_result(r); }
static void WaitASecond(void* event) {
  struct timespec deadline;
  clock_gettime(CLOCK_REALTIME, &deadline);
  deadline.tv_sec += 1;
  sem_timedwait((sem_t*)event, &deadline);
}
static void CloseEvent(void* event) { q6_close_event(event); }
#endif

/* Says what kind of outcome a result is (and, for a failure, its text, in
   code page 950), frees it, and tells whether it is a success. */
static int Done(const char* call, q6_result r) {
  unsigned n = Length(r);
  enum q6_kind kind = q6_kind_of(call, (const char*)r, n);
  printf("%s: %s, %u bytes\n", call, q6_kind_name(kind), n);
  if (kind != Q6_DONE) printf("  %.*s\n", (int)n, (const char*)r);
  Free(r);
  return kind == Q6_DONE;
}

int main(void) {
  const char* certificate = getenv("Q6_CERTIFICATES"); /* the folder of Moravel.pfx */
  char password[16] = "demo1234";                      /* overwritten by init_q6 */
  if (!Done("init_q6", init_q6("DEMO000001", password))) return 1;
  if (!Done("add_acc_ca", add_acc_ca("", "", "DEMO000001", certificate ? certificate : ".", "q6demo")) ||
      do_register(1) != 0) { /* do_register also tells that the server confirmed the certificate */
    log_out();
    return 1;
  }
  void* reports = get_response_evt();
  int filled = 0;
  if (Done("stock_order2", stock_order2("B", "9A95", "1234567", "2330", "00", "600", "1", " ", "ROD"))) {
    for (int waits = 0; waits < 30 && !filled; ++waits) { /* up to 30 s */
      if (reports != NULL) WaitASecond(reports);
      char record[Q6_RECORD_BUFFER_SIZE];
      while (fifo_response(record) > 0) { /* take every stored report */
        q6_result quantity = NULL, price = NULL;
        parse_response(record + Q6_REPORT_BODY_OFFSET, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, &price,
                       NULL, NULL, &quantity, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL,
                       NULL, NULL);
        if (strncmp(record + Q6_REPORT_TYPE_OFFSET, Q6_REPORT_TYPE_FILL, 2) == 0) {
          printf("filled %.*s at %.*s\n", (int)Length(quantity), (const char*)quantity, (int)Length(price),
                 (const char*)price);
          filled = 1;
        }
        Free(quantity);
        Free(price);
      }
    }
  }
  Done("stock_balance_qry", stock_balance_qry("0000", "0010", "0000", "0000", "0", "", "9A95", "1234567", "30"));
  if (reports != NULL) CloseEvent(reports);
  log_out();
  return filled ? 0 : 1;
}
