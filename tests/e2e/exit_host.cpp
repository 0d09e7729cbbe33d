// A customer's program in miniature for the exit tests: loads the component
// from a folder, logs in, registers a certificate (so that the signing
// worker is busy) and ends without log_out, either by returning from main
// with the library still loaded or after dlclose.
//   exit_host <folder/> <user> <password> <certificate folder> <certificate password> exit|dlclose
// Exits 0 when every step answered as expected; the sanitizers report the
// rest.
#include <dlfcn.h>

#include <cstdio>
#include <cstring>
#include <string>

namespace {

using Text = char*;
using InitFn = Text (*)(const char*, char*);
using AddCaFn = Text (*)(const char*, const char*, const char*, const char*, const char*);
using FreeFn = void (*)(Text);

template <typename Fn>
Fn Find(void* library, const char* name) {
  return reinterpret_cast<Fn>(dlsym(library, name));
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 7) {
    std::fprintf(stderr, "usage: exit_host folder user password cert-folder cert-password exit|dlclose\n");
    return 2;
  }
  const std::string folder = argv[1];
  const std::string how = argv[6];
  void* q6 = dlopen((folder + "libq6x64.so").c_str(), RTLD_NOW | RTLD_LOCAL);
  if (q6 == nullptr) {
    std::fprintf(stderr, "dlopen: %s\n", dlerror());
    return 3;
  }
  auto init = Find<InitFn>(q6, "init_q6");
  auto add_ca = Find<AddCaFn>(q6, "add_acc_ca");
  auto free_text = Find<FreeFn>(q6, "q6_free_result");
  if (init == nullptr || add_ca == nullptr || free_text == nullptr) return 4;

  char password[64];
  std::snprintf(password, sizeof password, "%s", argv[3]);
  Text started = init(argv[2], password);
  std::printf("init_q6: %s\n", started);
  // "初始化成功" in code page 950.
  const bool logged_in = std::strncmp(started, "\xAA\xEC\xA9\x6C\xA4\xC6\xA6\xA8\xA5\x5C", 10) == 0;
  free_text(started);
  if (!logged_in) return 5;

  Text registered = add_ca("9A95", "1234567", argv[2], argv[4], argv[5]);
  std::printf("add_acc_ca: %s\n", registered);
  const bool certified = std::strstr(registered, "Error") == nullptr;
  free_text(registered);
  if (!certified) return 6;

  // No log_out: the session, the receive thread, the timer and the signing
  // worker are all running.
  if (how == "dlclose") {
    if (dlclose(q6) != 0) return 7;
    void* still = dlopen((folder + "libq6x64.so").c_str(), RTLD_NOW | RTLD_NOLOAD);
    std::printf("after dlclose: %s\n", still != nullptr ? "still loaded" : "unloaded");
    if (still != nullptr) dlclose(still);
  }
  return 0;
}
