// The example trading program. It loads the component at run time, as a
// customer's program does, calls it step by step and prints each answer
// decoded from code page 950 to UTF-8.
//
//   q6demo <path of the component library> [user id] [password]
#include <cstdio>
#include <cstring>
#include <string>

#include "platform/codepage.h"
#include "platform/module.h"
#include "q6.h"

namespace {

void* library = nullptr;

template <typename Fn>
Fn Find(const char* name) {
  void* symbol = q6::platform::FindSymbol(library, name);
  if (symbol == nullptr) {
    std::fprintf(stderr, "the component has no export %s\n", name);
    std::exit(1);
  }
  return reinterpret_cast<Fn>(symbol);
}

// Prints a result string and frees it.
void Show(const char* call, q6_result r) {
  static auto length = Find<unsigned (*)(q6_result)>("q6_result_length");
  static auto free_result = Find<void (*)(q6_result)>("q6_free_result");
  std::string bytes(reinterpret_cast<const char*>(r), length(r));
  std::printf("%s\n  -> %s\n", call, q6::platform::Cp950ToUtf8(bytes).c_str());
  free_result(r);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: q6demo <libq6x64.so> [user id] [password]\n");
    return 2;
  }
  library = q6::platform::LoadLibraryFile(argv[1]);
  if (library == nullptr) {
    std::fprintf(stderr, "cannot load %s\n", argv[1]);
    return 1;
  }
  const char* user = argc > 2 ? argv[2] : "DEMO000001";
  char password[64] = "demo1234";
  if (argc > 3) std::snprintf(password, sizeof password, "%s", argv[3]);

  using Text0 = q6_result (*)();
  Show("show_version()", Find<Text0>("show_version")());
  Show("change_echo()", Find<Text0>("change_echo")());
  Show("change_echo()", Find<Text0>("change_echo")());
  Show("show_ip()", Find<Text0>("show_ip")());
  std::string call = std::string("init_q6(\"") + user + "\", password)";
  Show(call.c_str(), Find<q6_result (*)(const char*, char*)>("init_q6")(user, password));
  Show("show_ip()", Find<Text0>("show_ip")());
  Show("show_version()", Find<Text0>("show_version")());
  std::printf("log_out()\n  -> %d\n", Find<int (*)()>("log_out")());
  return 0;
}
