// Reading the texts.def tables (shared by the build tools).
//
// A table line is `kName = "text"`; the text may use the escapes \r \n \t
// \\ and \". Blank lines and lines starting with # are skipped.
#pragma once

#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

namespace q6tools {

struct TextDef {
  std::string name;
  std::string text;  // UTF-8, escapes resolved
  int line = 0;
};

// Parses one table line; false with `error` set when it is malformed.
inline bool ParseTextLine(const std::string& line, std::string* name, std::string* text,
                          std::string* error) {
  size_t eq = line.find('=');
  size_t open = line.find('"');
  size_t close = line.rfind('"');
  if (eq == std::string::npos || open == std::string::npos || close <= open) {
    *error = "expected kName = \"text\"";
    return false;
  }
  *name = line.substr(0, eq);
  while (!name->empty() && (name->back() == ' ' || name->back() == '\t')) name->pop_back();
  while (!name->empty() && (name->front() == ' ' || name->front() == '\t')) name->erase(0, 1);
  text->clear();
  for (size_t i = open + 1; i < close; ++i) {
    char c = line[i];
    if (c != '\\') {
      *text += c;
      continue;
    }
    if (++i >= close) {
      *error = "dangling backslash";
      return false;
    }
    switch (line[i]) {
      case 'r': *text += '\r'; break;
      case 'n': *text += '\n'; break;
      case 't': *text += '\t'; break;
      case '\\': *text += '\\'; break;
      case '"': *text += '"'; break;
      default: *error = "unknown escape"; return false;
    }
  }
  return !name->empty();
}

// Calls parse(line, number) for every line of a table file that is neither
// blank nor a comment (#); stops at the first line parse refuses (returning
// false with `error` set to what is wrong). False with `error` ("file:line:
// what") when the file cannot be read or a line is refused.
template <typename Parse>
bool ForEachTableLine(const std::string& path, std::string* error, Parse parse) {
  std::ifstream in(path);
  if (!in) {
    *error = path + ": cannot open";
    return false;
  }
  std::string line;
  for (int number = 1; std::getline(in, line); ++number) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    size_t first = line.find_first_not_of(" \t");
    if (first == std::string::npos || line[first] == '#') continue;
    std::string what;
    if (!parse(line, number, &what)) {
      *error = path + ":" + std::to_string(number) + ": " + what;
      return false;
    }
  }
  return true;
}

// Reads a whole texts.def table.
inline bool ReadTextTable(const std::string& path, std::vector<TextDef>* out, std::string* error) {
  return ForEachTableLine(path, error, [out](const std::string& line, int number, std::string* what) {
    TextDef def;
    def.line = number;
    if (!ParseTextLine(line, &def.name, &def.text, what)) return false;
    out->push_back(std::move(def));
    return true;
  });
}

// A C string literal of the bytes: printable ASCII as it is, every other
// byte (and '"', '\\', '?') as an octal escape.
inline std::string CLiteral(const std::string& bytes) {
  std::string out = "\"";
  for (unsigned char c : bytes) {
    if (c >= 0x20 && c < 0x7F && c != '"' && c != '\\' && c != '?') {
      out += static_cast<char>(c);
    } else {
      char esc[8];
      std::snprintf(esc, sizeof esc, "\\%03o", c);
      out += esc;
    }
  }
  return out + "\"";
}

}  // namespace q6tools
