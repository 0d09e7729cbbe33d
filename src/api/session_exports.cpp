// The session exports: log-out, report registration, certification test.
#include "api/process.h"
#include "api/result.h"

extern "C" {

Q6_API int log_out(void) {
  q6::Process& process = q6::TheProcess();
  const int result = process.server_session.LogOut();
  // Last, so that log_out's own lines reach the file; init_q6 opens the log
  // again. No thread of this session runs once log_out returns.
  process.log.Stop();
  return result;
}

Q6_API int do_register(int mode) { return q6::TheProcess().server_session.DoRegister(mode); }

Q6_API q6_result exam1st(const char* user_id, const char* branch, const char* account,
                         const char* content) {
  return q6::MakeResult(q6::TheProcess().certification_test.Submit(
      q6::Arg(user_id), q6::Arg(branch), q6::Arg(account), q6::Arg(content)));
}

}  // extern "C"
