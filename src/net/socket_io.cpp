/*
 * Dumps and sends outgoing bytes. SocketSendAll writes the frame to the raw log, hands it to
 * SendAll's retry loop, and on failure builds the error text through SocketReport::Fail, which
 * also stores it in the shared error text. Received bytes are dumped through DumpReceived; both
 * dumps print 16 bytes a line after a hex offset.
 */
#include "net/socket_io.h"

#include <cstdarg>
#include <cstdio>

#include "q6/texts.h"

namespace q6::net {
namespace {

// Control bytes and bytes from 0x80 up print as a space, so a dump line never carries raw control
// or non-ASCII characters.
char Printable(uint8_t b) { return b < 0x20 || b >= 0x80 ? ' ' : static_cast<char>(b); }

void Dump(OperationLog& log, const std::vector<std::string>& lines) {
  for (const std::string& line : lines) log.Write(kLogRaw, "%s\r\n", line.c_str());
}

}  // namespace

// The text is cut to fit 512 bytes; the caller gets its own copy rather than reading back the
// shared text.
std::string SocketReport::Fail(const char* format, ...) {
  char text[512];
  va_list args;
  va_start(args, format);
  std::vsnprintf(text, sizeof text, format, args);
  va_end(args);
  socket_error.Set(text);
  return text;
}

std::vector<std::string> SendDumpLines(const uint8_t* data, int n, int hidden_from) {
  std::vector<std::string> lines;
  char cell[16];
  for (int at = 0; at < n; at += 16) {
    std::snprintf(cell, sizeof cell, "%04x:", at);
    std::string hex = cell, chars;
    // Cells past n are padded with three spaces each so the character column lines up: with n = 20
    // the second line has 4 cells and 12 blanks.
    for (int i = at; i < at + 16; ++i) {
      if (i >= n) {
        hex += "   ";
        continue;
      }
      // A negative hidden_from masks nothing; otherwise every byte from it on shows as '*' in both
      // columns, never its value.
      const bool hidden = hidden_from >= 0 && i >= hidden_from;
      const uint8_t b = hidden ? '*' : data[i];
      std::snprintf(cell, sizeof cell, " %02X", b);
      hex += cell;
      chars += Printable(b);
    }
    lines.push_back(hex + "    " + chars);
  }
  return lines;
}

std::vector<std::string> RecvDumpLines(const uint8_t* data, int n) {
  std::vector<std::string> lines;
  char cell[16];
  for (int at = 0; at < n; at += 16) {
    std::snprintf(cell, sizeof cell, "%04x:", at);
    std::string line = cell;
    // Unlike the send dump, the last line stops at n without padding.
    for (int i = at; i < at + 16 && i < n; ++i) {
      std::snprintf(cell, sizeof cell, " %02X(%c)", data[i], Printable(data[i]));
      line += cell;
    }
    lines.push_back(line);
  }
  return lines;
}

void DumpReceived(OperationLog& log, const uint8_t* data, int n) {
  if (log.Enabled(kLogRaw)) Dump(log, RecvDumpLines(data, n));
}

int SendAll(platform::SocketHandle s, const uint8_t* data, size_t n, int* error) {
  size_t sent = 0;
  while (sent < n) {
    const int put = platform::SendSome(s, data + sent, static_cast<int>(n - sent));
    if (put >= 0) {
      sent += static_cast<size_t>(put);
      continue;
    }
    const int failure = platform::LastSocketError();
    if (platform::IsWouldBlock(failure)) continue;
    *error = failure;
    return -1;
  }
  return 0;
}

int SocketSendAll(SocketReport& report, const char* caller, platform::SocketHandle s, const uint8_t* data,
                  int n, int hidden_from, std::string* failure) {
  if (n < 1) return 0;
  // The dump is written before sending, so it appears even when the send then fails.
  if (report.log.Enabled(kLogRaw)) Dump(report.log, SendDumpLines(data, n, hidden_from));
  int error = 0;
  if (SendAll(s, data, static_cast<size_t>(n), &error) < 0) {
    std::string text = report.Fail(text::kNetSocketError, error, ShownName(caller));
    if (failure != nullptr) *failure = std::move(text);
    return -1;
  }
  return n;
}

}  // namespace q6::net
