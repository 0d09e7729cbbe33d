/*
 * Helpers for tests that drive q6x64.dll from a host process: reading the sandbox's port file,
 * sending one control command and reading back one line, rebuilding a scratch folder from which
 * the DLL is loaded, and copying out a BSTR result and freeing it.
 */
#include "dll_host.h"

#include <oleauto.h>

#include <filesystem>
#include <fstream>

#include "platform/socket.h"

namespace q6::testing {

SandboxPorts ReadSandboxPorts() {
  SandboxPorts ports;
  std::ifstream in(std::string(Q6_SANDBOX_STATE) + "ports");
  in >> ports.order >> ports.test >> ports.control;
  // A missing or short ports file leaves the unread ports at 0, which the tests check for.
  return ports;
}

std::string Steer(int control_port, const std::string& command) {
  using namespace q6::platform;
  StartSockets();
  SocketHandle s = OpenTcpSocket();
  uint32_t loopback = 0;
  ParseIPv4("127.0.0.1", &loopback);
  std::string answer;
  if (ConnectIPv4(s, loopback, static_cast<uint16_t>(control_port)) == 0) {
    std::string line = command + "\n";
    SendSome(s, line.data(), static_cast<int>(line.size()));
    // Reads one byte at a time until a newline, the peer closing, or 5 seconds without data. The
    // newline is not kept, and a failed connect gives an empty answer.
    char c;
    while (WaitReadable(s, 5000) == 1 && RecvSome(s, &c, 1) == 1 && c != '\n') answer += c;
  }
  ShutdownAndClose(s);
  return answer;
}

ComponentFolder::ComponentFolder(const std::string& name, int order_port) {
  namespace fs = std::filesystem;
  const fs::path folder = fs::path(Q6_SCRATCH) / name;
  // Removing the folder first lets copy_file succeed, since it would fail on DLLs already there
  // from an earlier run.
  fs::remove_all(folder);
  fs::create_directories(folder);
  for (const char* dll : {"q6x64.dll", "VODoriredevoVAZ_e64.dll"}) {
    fs::copy_file(fs::path(Q6_BIN_FOLDER) / dll, folder / dll);
  }
  std::ofstream(folder / "q6.ini") << "[Server]\r\nAddress=127.0.0.1\r\nPort=" << order_port
                                   << "\r\nno_msgbox=1\r\nno_unsolicited=0\r\n";
  std::ofstream(folder / "err_code.txt") << "020000No such record\r\n";
  path_ = fs::absolute(folder).make_preferred().string() + "\\";
}

HMODULE ComponentFolder::Load() const { return LoadLibraryA((path_ + "q6x64.dll").c_str()); }

std::string Take(BSTR result) {
  // SysStringByteLen gives the length in bytes, so the result is taken as raw bytes rather than as
  // wide characters.
  std::string bytes(reinterpret_cast<const char*>(result), SysStringByteLen(result));
  SysFreeString(result);
  return bytes;
}

}  // namespace q6::testing
