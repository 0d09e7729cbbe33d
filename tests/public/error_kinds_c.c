/* The error-kind helper compiled as C, as a C program includes it. */
#include "q6/error_kinds.h"

int KindFromC(const char* call, const char* text, size_t length) { return (int)q6_kind_of(call, text, length); }
