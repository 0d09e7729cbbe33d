/* The error-kind helper compiled as C, as a C program includes it. */
#include "q6/error_kinds.h"

int KindFromC(const char* call, const char* text, size_t length) { return (int)q6_kind_of(call, text, length); }

/* The public header compiles as C too. */
#include "q6.h"

int ReportOutputsFromC(void) { return Q6_REPORT_OUTPUTS + Q6_REPLY_OUTPUTS + Q6_RECORD_BUFFER_SIZE; }
