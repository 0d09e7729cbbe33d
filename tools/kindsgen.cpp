// Build tool: gives every result text of the component its error kind.
//
//   kindsgen <source root> --check   fail when a generated file is stale
//   kindsgen <source root> --write   rewrite the generated files
//
// Reads the component's text tables (src/*/texts.def) and the kinds file
// src/result_kinds.def, and makes from them
//   include/q6/error_table.h  the table the C and C++ helpers classify with
//                             (code-page-950 bytes),
//   docs/error_kinds.json     the same for other languages (UTF-8, printf
//                             placeholders marked),
//   docs/error_table.md       the table for readers.
// The generated files are kept in the tree so that the public headers and the
// Python package need no build step; the error_kinds test runs --check.
//
// Fails when a text that is no log format has no kind, when the kinds file
// names a text that does not exist, or when one text is given two kinds.
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "platform/codepage.h"
#include "texts_def.h"

namespace fs = std::filesystem;

namespace {

const char* const kKinds[] = {"done", "refused", "server_refused", "in_doubt", "unavailable", "part", "shown"};
const char* const kCKinds[] = {"Q6_DONE",        "Q6_REFUSED",   "Q6_SERVER_REFUSED", "Q6_IN_DOUBT",
                               "Q6_UNAVAILABLE", "Q6_KIND_PART", "Q6_KIND_SHOWN"};

// The call names whose results are orders: their acknowledgements carry the
// server's verdict in their reply code.
const char* const kOrderCalls[] = {"stock_order",  "stock_order2",  "stock_change",  "stock_cancel",
                                   "future_order", "future_change", "future_cancel", "option_order",
                                   "option_change", "option_cancel"};

struct KindLine {
  std::string name, kind, match, english, action;
  int line = 0;
};

struct Entry {
  std::string area;  // the folder of the texts.def
  q6tools::TextDef def;
  const KindLine* kind = nullptr;  // null: a log format
};

int KindIndex(const std::string& kind) {
  for (int i = 0; i < 7; ++i) {
    if (kind == kKinds[i]) return i;
  }
  return -1;
}

// A quoted string at `*at` (escapes \" and \\); advances past it.
bool ReadQuoted(const std::string& line, size_t* at, std::string* out) {
  size_t i = line.find_first_not_of(" \t", *at);
  if (i == std::string::npos || line[i] != '"') return false;
  out->clear();
  for (++i; i < line.size(); ++i) {
    if (line[i] == '\\' && i + 1 < line.size()) {
      *out += line[++i];
    } else if (line[i] == '"') {
      *at = i + 1;
      return true;
    } else {
      *out += line[i];
    }
  }
  return false;
}

bool ReadKinds(const std::string& path, std::vector<KindLine>* out, std::string* error) {
  return q6tools::ForEachTableLine(path, error, [out](const std::string& line, int number, std::string* what) {
    KindLine k;
    k.line = number;
    std::istringstream words(line.substr(0, line.find('"')));
    words >> k.name >> k.kind;
    std::string extra;
    if (words >> extra) k.match = extra;
    size_t at = line.find('"');
    if (at == std::string::npos || !ReadQuoted(line, &at, &k.english) || !ReadQuoted(line, &at, &k.action)) {
      *what = "expected kName kind [prefix|suffix] \"English\" \"what to do\"";
      return false;
    }
    if (KindIndex(k.kind) < 0) {
      *what = "unknown kind " + k.kind;
      return false;
    }
    if (!k.match.empty() && k.match != "prefix" && k.match != "suffix") {
      *what = "unknown match " + k.match;
      return false;
    }
    out->push_back(k);
    return true;
  });
}

// A log line format begins with the source prefix every log line carries: a
// word or "%s", then "(%d): ".
bool IsLogFormat(const std::string& text) {
  size_t open = text.find("(%d): ");
  if (open == std::string::npos || open == 0) return false;
  const std::string word = text.substr(0, open);
  if (word == "%s") return true;
  return std::all_of(word.begin(), word.end(), [](char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
  });
}

struct Part {
  bool placeholder = false;
  std::string text;     // the literal, or the conversion as written ("%04d")
  std::string matches;  // placeholders: "integer", "text", "character", "number"
};

// Splits a printf format into literals and conversions.
std::vector<Part> SplitFormat(const std::string& format) {
  std::vector<Part> parts;
  std::string literal;
  for (size_t i = 0; i < format.size(); ++i) {
    if (format[i] != '%') {
      literal += format[i];
      continue;
    }
    if (i + 1 < format.size() && format[i + 1] == '%') {
      literal += '%';
      ++i;
      continue;
    }
    size_t j = i + 1;
    while (j < format.size() && std::string("-+ #0123456789.hlzjtL").find(format[j]) != std::string::npos) ++j;
    if (j >= format.size()) break;
    if (!literal.empty()) parts.push_back({false, literal, ""});
    literal.clear();
    Part p;
    p.placeholder = true;
    p.text = format.substr(i, j - i + 1);
    switch (format[j]) {
      case 's': p.matches = "text"; break;
      case 'c': p.matches = "character"; break;
      case 'f': p.matches = "number"; break;
      default: p.matches = "integer"; break;
    }
    parts.push_back(p);
    i = j;
  }
  if (!literal.empty()) parts.push_back({false, literal, ""});
  return parts;
}

std::string JsonString(const std::string& s) {
  std::string out = "\"";
  for (unsigned char c : s) {
    switch (c) {
      case '"': out += "\\\""; break;
      case '\\': out += "\\\\"; break;
      case '\n': out += "\\n"; break;
      case '\r': out += "\\r"; break;
      case '\t': out += "\\t"; break;
      default:
        if (c < 0x20) {
          char esc[8];
          std::snprintf(esc, sizeof esc, "\\u%04x", c);
          out += esc;
        } else {
          out += static_cast<char>(c);
        }
    }
  }
  return out + "\"";
}

// A text as a reader should see it: line breaks written as \r and \n.
std::string Visible(const std::string& s) {
  std::string out;
  for (char c : s) {
    if (c == '\r') out += "\\r";
    else if (c == '\n') out += "\\n";
    else if (c == '|') out += "\\|";
    else out += c;
  }
  return out;
}

std::string CComment(std::string s) {
  for (size_t p; (p = s.find("*/")) != std::string::npos;) s.replace(p, 2, "* /");
  return Visible(s);
}

std::string MatchName(const std::string& match) {
  return match.empty() ? "whole" : match;
}

std::string MakeCTable(const std::vector<Entry>& entries) {
  std::ostringstream out;
  out << "/* Generated by tools/kindsgen from src/result_kinds.def and the texts.def\n"
         "   tables; do not edit. The texts are code-page-950 bytes with their printf\n"
         "   placeholders; the comment shows each decoded. Included by q6/error_kinds.h. */\n"
         "#ifndef Q6_ERROR_KINDS_H_\n"
         "#error \"include q6/error_kinds.h\"\n"
         "#endif\n\n"
         "static const struct q6_text_entry q6_text_table[] = {\n";
  size_t count = 0;
  for (const Entry& e : entries) {
    if (e.kind == nullptr) continue;
    std::string bytes;
    q6::platform::Utf8ToCp950Strict(e.def.text, &bytes);
    const int kind = KindIndex(e.kind->kind);
    const char* match = e.kind->match == "prefix"   ? "Q6_MATCH_PREFIX"
                        : e.kind->match == "suffix" ? "Q6_MATCH_SUFFIX"
                                                    : "Q6_MATCH_WHOLE";
    out << "    /* " << CComment(e.def.text) << " */\n"
        << "    {\"" << e.def.name << "\", \"" << e.area << "\", " << q6tools::CLiteral(bytes) << ", " << kCKinds[kind] << ", " << match
        << ",\n     " << q6tools::CLiteral(e.kind->english) << ",\n     " << q6tools::CLiteral(e.kind->action)
        << "},\n";
    ++count;
  }
  out << "};\n\n#define Q6_TEXT_TABLE_SIZE " << count << "\n";
  return out.str();
}

std::string MakeJson(const std::vector<Entry>& entries) {
  std::ostringstream out;
  out << "{\n"
      << "  \"generated_by\": \"tools/kindsgen from src/result_kinds.def and src/*/texts.def; do not edit\",\n"
      << "  \"kinds\": [\"done\", \"refused\", \"server_refused\", \"in_doubt\", \"unavailable\"],\n"
      << "  \"rules\": {\n"
      << "    \"order\": [\"verify_ca_pass: an empty result is done, text kCertAccountNotListed is refused, "
         "any other text is unavailable\",\n"
      << "              \"an empty result is done\",\n"
      << "              \"the first entry whose whole text matches, then the first prefix entry that matches\",\n"
      << "              \"if none: the same after dropping one suffix entry from the end of the text\",\n"
      << "              \"if none: the same with a leading 'Error: ' dropped, among the entries of area net only\",\n"
      << "              \"an order call's acknowledgement: by its reply code\",\n"
      << "              \"a text that contains 'Error' (stepping over double-byte characters) is server_refused\",\n"
      << "              \"anything else is done\",\n"
      << "              \"init_q6: in_doubt becomes unavailable\"],\n"
      << "    \"order_calls\": [";
  for (size_t i = 0; i < std::size(kOrderCalls); ++i) out << (i ? ", " : "") << JsonString(kOrderCalls[i]);
  out << "],\n"
      << "    \"acknowledgement\": {\"lengths\": [149, 184, 189], \"market_offset\": 2, \"markets\": \"SF\",\n"
      << "                        \"reply_codes\": {\"01\": \"done\", \"02\": \"done\", \"03\": \"done\", "
         "\"04\": \"server_refused\"}},\n"
      << "    \"error_prefix\": \"Error: \",\n"
      << "    \"error_word\": \"Error\",\n"
      << "    \"placeholders\": {\"integer\": \"an optional '-' and one or more digits\", "
         "\"text\": \"any run of whole characters, possibly empty\", "
         "\"character\": \"one character\", \"number\": \"digits with an optional '-' and '.'\"}\n"
      << "  },\n"
      << "  \"texts\": [\n";
  bool first = true;
  for (const Entry& e : entries) {
    if (e.kind == nullptr) continue;
    out << (first ? "" : ",\n") << "    {\"name\": " << JsonString(e.def.name) << ", \"area\": " << JsonString(e.area)
        << ", \"kind\": " << JsonString(e.kind->kind) << ", \"match\": " << JsonString(MatchName(e.kind->match))
        << ",\n     \"text\": " << JsonString(e.def.text) << ",\n     \"parts\": [";
    std::vector<Part> parts = SplitFormat(e.def.text);
    for (size_t i = 0; i < parts.size(); ++i) {
      out << (i ? ", " : "");
      if (parts[i].placeholder) {
        out << "{\"placeholder\": " << JsonString(parts[i].text) << ", \"matches\": " << JsonString(parts[i].matches)
            << "}";
      } else {
        out << "{\"literal\": " << JsonString(parts[i].text) << "}";
      }
    }
    out << "],\n     \"english\": " << JsonString(e.kind->english) << ",\n     \"action\": "
        << JsonString(e.kind->action) << "}";
    first = false;
  }
  out << "\n  ],\n  \"log_formats\": [";
  first = true;
  for (const Entry& e : entries) {
    if (e.kind != nullptr) continue;
    out << (first ? "" : ", ") << JsonString(e.def.name);
    first = false;
  }
  out << "]\n}\n";
  return out.str();
}

std::string MakeMarkdown(const std::vector<Entry>& entries) {
  std::ostringstream out;
  out << "<!-- Generated by tools/kindsgen from src/result_kinds.def and src/*/texts.def; do not edit. -->\n"
      << "# Result texts and their kinds\n\n"
      << "Every text the component can return, by the folder of the component that\n"
      << "returns it. `%d`, `%s` and the like stand for the values filled in. How the\n"
      << "kinds are decided, and the results that are not in this table, are described\n"
      << "in [errors.md](errors.md).\n\n"
      << "Kinds: **done**; **refused** by the component, nothing sent; **server_refused**;\n"
      << "**in_doubt** (sent, no usable answer: look an order up before sending it again);\n"
      << "**unavailable** now; *part* of a longer text; *shown* in a message box only.\n";
  std::string area;
  for (const Entry& e : entries) {
    if (e.kind == nullptr) continue;
    if (e.area != area) {
      area = e.area;
      out << "\n## " << area << "\n\n| Text | Kind | English | What to do |\n|---|---|---|---|\n";
    }
    std::string kind = e.kind->kind;
    if (kind == "part" || kind == "shown") kind = "*" + kind + "*";
    else kind = "**" + kind + "**";
    if (!e.kind->match.empty()) kind += " (" + e.kind->match + ")";
    out << "| `" << Visible(e.def.text) << "` | " << kind << " | " << Visible(e.kind->english) << " | "
        << Visible(e.kind->action) << " |\n";
  }
  return out.str();
}

bool Build(const fs::path& root, std::map<fs::path, std::string>* files) {
  std::vector<fs::path> tables;
  for (const auto& dir : fs::directory_iterator(root / "src")) {
    if (fs::exists(dir.path() / "texts.def")) tables.push_back(dir.path() / "texts.def");
  }
  std::sort(tables.begin(), tables.end());
  std::vector<KindLine> kinds;
  std::string error;
  if (!ReadKinds((root / "src/result_kinds.def").string(), &kinds, &error)) {
    std::cerr << error << "\n";
    return false;
  }
  std::map<std::string, const KindLine*> by_name;
  bool ok = true;
  for (const KindLine& k : kinds) {
    if (!by_name.emplace(k.name, &k).second) {
      std::cerr << "src/result_kinds.def:" << k.line << ": " << k.name << " listed twice\n";
      ok = false;
    }
  }
  std::vector<Entry> entries;
  std::set<std::string> seen;
  std::map<std::string, const Entry*> by_text;
  for (const fs::path& table : tables) {
    std::vector<q6tools::TextDef> defs;
    if (!q6tools::ReadTextTable(table.string(), &defs, &error)) {
      std::cerr << error << "\n";
      return false;
    }
    for (q6tools::TextDef& def : defs) {
      Entry e;
      e.area = table.parent_path().filename().string();
      auto found = by_name.find(def.name);
      e.kind = found == by_name.end() ? nullptr : found->second;
      const std::string where = "src/" + e.area + "/texts.def:" + std::to_string(def.line) + ": ";
      std::string bytes;
      if (!q6::platform::Utf8ToCp950Strict(def.text, &bytes)) {
        std::cerr << where << "no code-page-950 form for " << def.name << "\n";
        ok = false;
      }
      if (e.kind == nullptr && !IsLogFormat(def.text)) {
        std::cerr << where << def.name << " is a result text without a kind: give it one in src/result_kinds.def\n";
        ok = false;
      }
      seen.insert(def.name);
      e.def = std::move(def);
      entries.push_back(std::move(e));
    }
  }
  for (const Entry& e : entries) {
    if (e.kind == nullptr) continue;
    auto [other, fresh] = by_text.emplace(e.def.text, &e);
    if (!fresh && other->second->kind->kind != e.kind->kind) {
      std::cerr << "src/result_kinds.def:" << e.kind->line << ": " << e.def.name << " has the text of "
                << other->second->def.name << " but another kind\n";
      ok = false;
    }
  }
  for (const KindLine& k : kinds) {
    if (!seen.count(k.name)) {
      std::cerr << "src/result_kinds.def:" << k.line << ": " << k.name << " is in no texts.def\n";
      ok = false;
    }
  }
  if (!ok) return false;
  (*files)[root / "include/q6/error_table.h"] = MakeCTable(entries);
  (*files)[root / "docs/error_kinds.json"] = MakeJson(entries);
  (*files)[root / "docs/error_table.md"] = MakeMarkdown(entries);
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  const std::string mode = argc == 3 ? argv[2] : "";
  if (mode != "--check" && mode != "--write") {
    std::cerr << "usage: kindsgen <source root> --check|--write\n";
    return 2;
  }
  std::map<fs::path, std::string> files;
  if (!Build(argv[1], &files)) return 1;
  int status = 0;
  for (const auto& [path, content] : files) {
    std::ifstream old(path, std::ios::binary);
    std::ostringstream previous;
    previous << old.rdbuf();
    if (old && previous.str() == content) continue;
    if (mode == "--check") {
      std::cerr << path.string() << " is out of date: run kindsgen " << argv[1] << " --write\n";
      status = 1;
      continue;
    }
    fs::create_directories(path.parent_path());
    std::ofstream out(path, std::ios::binary);
    out << content;
    if (!out) {
      std::cerr << path.string() << ": cannot write\n";
      status = 1;
    }
  }
  return status;
}
