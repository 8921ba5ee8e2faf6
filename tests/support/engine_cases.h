// The engine searches every search test checks, each kept once in
// tests/support/engine_addresses.tsv: the three terms, the encoded query the main
// window keeps and the address the engine gets. The build hands the file's
// path over as KIVEN3_ENGINE_CASES. No Qt, so the unit tests can read it too.
#pragma once

#include <array>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

namespace kiven3::test {

struct EngineCase {
  std::string name;                  // the case's test name
  std::string engine;                // the command line's name: google, yahoo or baidu
  std::array<std::string, 3> terms;  // UTF-8
  std::string encoded;
  std::string address;
};

inline std::ostream& operator<<(std::ostream& os, const EngineCase& c) { return os << c.name; }

// A case file that cannot be read stops the test program: fewer cases must
// never pass as all of them.
[[noreturn]] inline void EngineCasesUnusable(const std::string& why) {
  std::fprintf(stderr, "engine cases: %s\n", why.c_str());
  std::exit(2);
}

inline std::string EngineCasesPath() {
  std::string path = KIVEN3_ENGINE_CASES;
#ifdef _WIN32
  // The build's paths are Linux paths, which Wine shows on drive Z:.
  if (path.starts_with('/')) path.insert(0, "Z:");
#endif
  return path;
}

inline const std::vector<EngineCase>& EngineCases() {
  static const std::vector<EngineCase> cases = [] {
    const std::string path = EngineCasesPath();
    std::ifstream file(path, std::ios::binary);
    if (!file) EngineCasesUnusable(path + ": cannot be read");
    std::vector<EngineCase> read;
    std::string line;
    for (int number = 1; std::getline(file, line); ++number) {
      if (line.empty() || line.front() == '#') continue;
      std::vector<std::string> fields(1);
      for (const char c : line) {
        if (c == '\t') {
          fields.emplace_back();
        } else {
          fields.back() += c;
        }
      }
      if (fields.size() != 7) {
        EngineCasesUnusable(path + ":" + std::to_string(number) +
                            ": 7 tab-separated fields expected");
      }
      read.push_back(
          {fields[0], fields[1], {fields[2], fields[3], fields[4]}, fields[5], fields[6]});
    }
    if (read.empty()) EngineCasesUnusable(path + ": no cases");
    return read;
  }();
  return cases;
}

inline const EngineCase& EngineCaseNamed(std::string_view name) {
  for (const EngineCase& c : EngineCases()) {
    if (c.name == name) return c;
  }
  EngineCasesUnusable("no case named " + std::string(name));
}

// The address up to where the case's encoded query begins.
inline std::string AddressBeforeQuery(const EngineCase& c) {
  return c.address.substr(0, c.address.find(c.encoded));
}

// The case file's text as UTF-16; the file is ours, so its UTF-8 is taken as valid.
inline std::u16string Utf16(std::string_view utf8) {
  std::u16string out;
  for (std::size_t i = 0; i < utf8.size();) {
    const auto lead = static_cast<unsigned char>(utf8[i]);
    const int length = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
    char32_t code = length == 1 ? lead : lead & (0x7F >> length);
    for (int k = 1; k < length; ++k) code = (code << 6) | (utf8[i + k] & 0x3F);
    if (code >= 0x10000) {
      out += static_cast<char16_t>(0xD800 + ((code - 0x10000) >> 10));
      out += static_cast<char16_t>(0xDC00 + (code & 0x3FF));
    } else {
      out += static_cast<char16_t>(code);
    }
    i += length;
  }
  return out;
}

}  // namespace kiven3::test
