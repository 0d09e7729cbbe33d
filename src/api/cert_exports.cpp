// The certificate exports, thin over the process's certificate cache.
#include "api/process.h"
#include "api/result.h"
#include "core/wipe.h"

extern "C" {

Q6_API q6_result add_acc_ca(const char* branch, const char* acct, const char* userid,
                            const char* capath, const char* pass) {
  std::string password(q6::Arg(pass));  // wiped before it goes back to the heap
  q6_result result = q6::MakeResult(q6::TheProcess().certificates.AddAccountCa(
      std::string(q6::Arg(branch)), std::string(q6::Arg(acct)), std::string(q6::Arg(userid)),
      std::string(q6::Arg(capath)), password));
  q6::WipeText(password);
  return result;
}

Q6_API q6_result verify_ca_pass(const char* branch, const char* acct) {
  return q6::MakeResult(
      q6::TheProcess().certificates.VerifyCaPass(std::string(q6::Arg(branch)), std::string(q6::Arg(acct))));
}

}  // extern "C"
