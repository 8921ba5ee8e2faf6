// The engines file's loader on any bytes: it never crashes, what it shows is
// escaped, what it keeps is a usable engine, and what it hands toml++ is
// ASCII nested no deeper than the loader's limit. Built with UBSan, toml++'s
// own undefined behaviour on what the loader lets through is found too.
#include <algorithm>
#include <cstdint>
#include <string>
#include <string_view>
#include <variant>

#if __has_include(<toml++/toml.hpp>)
#include <toml++/toml.hpp>
#else
#include <toml++/toml.h>
#endif

#include "search/toml_precheck.h"
#include "search/user_engines.h"
#include "tests/fuzz/fuzz_support.h"
#include "text/shown.h"

namespace {

// Levels of tables and arrays below and including `node`; a value is none.
std::size_t Depth(const toml::node& node) {
  std::size_t deepest = 0;
  if (const toml::table* table = node.as_table()) {
    for (const auto& [key, child] : *table) deepest = std::max(deepest, Depth(child));
    return 1 + deepest;
  }
  if (const toml::array* array = node.as_array()) {
    for (const toml::node& child : *array) deepest = std::max(deepest, Depth(child));
    return 1 + deepest;
  }
  return 0;
}

bool StartsWithScheme(std::string_view address) {
  std::string lower(address.substr(0, 8));
  for (char& c : lower) c = static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
  return lower.starts_with("http://") || lower.starts_with("https://");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using kiven3::text::Shown;
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const kiven3::UserEngines engines = kiven3::ParseUserEngines(text, "engines.toml");
  for (const kiven3::EngineFileError& error : engines.errors) {
    const std::string shown = error.Text();
    FUZZ_CHECK(Shown(shown) == shown);
  }
  for (const kiven3::UserEngine& engine : engines.engines) {
    FUZZ_CHECK(!engine.name.empty() && engine.name.front() != '-');
    FUZZ_CHECK(Shown(engine.name) == engine.name);
    FUZZ_CHECK(StartsWithScheme(engine.address));
    const kiven3::SearchAddress search =
        kiven3::BuildUserSearchAddress(engine, u"東京", u"a b+c", u"\U0001F600\xD800");
    FUZZ_CHECK(Shown(search.address) == search.address);
    FUZZ_CHECK(search.address.find(' ') == std::string::npos);
    const std::string_view before_query =
        std::string_view(engine.address).substr(0, engine.address.find("{query}"));
    FUZZ_CHECK(search.address.starts_with(before_query));
  }
  const auto ascii = kiven3::AsciiToml(text, 16);
  if (const auto* prepared = std::get_if<std::string>(&ascii)) {
    for (const char c : *prepared) FUZZ_CHECK(static_cast<unsigned char>(c) < 0x80);
    try {
      const toml::table root = toml::parse(*prepared);
      FUZZ_CHECK(Depth(root) <= 16);
    } catch (const toml::parse_error&) {
    }
  }
  return 0;
}
