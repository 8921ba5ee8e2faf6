#include "search/user_engines.h"

#include <array>
#include <exception>
#include <optional>
#include <unordered_map>
#include <variant>

// Debian 12 ships toml++ 3.3 with toml.h only; later versions add toml.hpp.
#if __has_include(<toml++/toml.hpp>)
#include <toml++/toml.hpp>
#else
#include <toml++/toml.h>
#endif

#include "codecs/codecs.h"
#include "search/small_file.h"
#include "search/toml_precheck.h"
#include "text/shown.h"

namespace kiven3 {

namespace {

constexpr std::string_view kQueryMark = "{query}";
// toml++ builds and frees nested tables and arrays by recursion, and allows
// 256 levels: near the end of a small stack (a thread's, or Windows' 1 MiB
// main thread) that is too deep. An engines file needs three.
constexpr std::size_t kMaxDepth = 16;
// Far beyond any list of engines, and small enough that neither the parse
// nor the menu it fills can take noticeable time.
constexpr std::size_t kMaxFileSize = 1 << 20;

struct EncodingEntry {
  QueryEncoding encoding;
  std::string_view name;
  std::string (*encoder)(std::u16string_view);
  std::string_view blank;  // how the encoder writes U+0020
};

// clang-format off
constexpr std::array<EncodingEntry, 4> kEncodings{{
    {QueryEncoding::Utf8,          "utf-8",          &codecs::UrlEncodeUtf8,    "+"},
    {QueryEncoding::EucJp,         "euc-jp",         &codecs::UrlEncodeEucJp,   "+"},
    {QueryEncoding::ShiftJis,      "shift_jis",      &codecs::UrlEncodeSjis,    "+"},
    {QueryEncoding::UnicodeEscape, "unicode-escape", &codecs::UrlEncodeUnicode, "%u0020"},
}};
// clang-format on

constexpr std::string_view kBlanks[] = {"+", "%20"};

const EncodingEntry& EntryFor(QueryEncoding encoding) {
  return kEncodings[static_cast<std::size_t>(encoding)];
}

// C0 and C1 controls, DEL, and the bidirectional formatting characters,
// which would reorder what a menu or a terminal shows around them: what a
// message would have to escape.
bool HasControlCharacter(std::string_view text) { return text::NeedsEscapes(text); }

bool StartsWithNoCase(std::string_view text, std::string_view prefix) {
  if (text.size() < prefix.size()) return false;
  for (std::size_t i = 0; i < prefix.size(); ++i) {
    char c = text[i];
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    if (c != prefix[i]) return false;
  }
  return true;
}

// What is wrong with an address, or nothing.
std::optional<std::string> CheckAddress(std::string_view address) {
  std::size_t scheme = 0;
  if (StartsWithNoCase(address, "https://")) {
    scheme = 8;
  } else if (StartsWithNoCase(address, "http://")) {
    scheme = 7;
  } else {
    return "address must begin with \"http://\" or \"https://\"";
  }
  const std::size_t mark = address.find(kQueryMark);
  if (mark == std::string_view::npos) return "address has no \"{query}\"";
  if (address.find(kQueryMark, mark + 1) != std::string_view::npos) {
    return "address has \"{query}\" more than once";
  }
  // The desktop's opener gets the address as one argument: a blank or a
  // control character would split or hide part of it, and a quote would end
  // the argument in an opener's command template.
  for (const char c : address) {
    if (c == ' ' || c == '"') return "address holds a blank or a quote";
  }
  if (HasControlCharacter(address)) return "address holds a control character";
  // The host comes from the file, never from the terms.
  std::size_t host_end = address.find_first_of("/?#", scheme);
  if (host_end == std::string_view::npos) host_end = address.size();
  if (host_end == scheme) return "address has no host";
  if (mark < host_end) return "\"{query}\" must come after the host";
  return std::nullopt;
}

std::optional<std::string> CheckName(std::string_view name) {
  if (name.empty()) return "name is empty";
  if (HasControlCharacter(name)) return "name holds a control character";
  // The command line would take it for an option.
  if (name.front() == '-') return "name begins with \"-\"";
  return std::nullopt;
}

std::uint32_t LineOf(const toml::node& node) {
  return static_cast<std::uint32_t>(node.source().begin.line);
}

class Loader {
 public:
  Loader(std::string_view file, UserEngines& result) : file_(file), result_(result) {}

  void Error(std::uint32_t line, std::string engine, std::string message) {
    result_.errors.push_back({std::string(file_), line, std::move(engine), std::move(message)});
  }
  // An error that leaves out engines whose names cannot be told.
  void ErrorAboutAll(std::uint32_t line, std::string message) {
    Error(line, "", std::move(message));
    result_.errors.back().leaves_out_unnamed = true;
  }

  void Engines(const toml::table& root) {
    for (const auto& [key, node] : root) {
      if (key.str() != "engine") {
        Error(LineOf(node), "",
              "unknown key " + text::Quoted(key.str()) + "; engines are [[engine]] tables");
      }
    }
    const toml::node* engines = root.get("engine");
    if (engines == nullptr) return;
    const toml::array* array = engines->as_array();
    if (array == nullptr) {
      ErrorAboutAll(LineOf(*engines), "\"engine\" must be written as [[engine]] tables");
      return;
    }
    for (const toml::node& entry : *array) {
      const toml::table* table = entry.as_table();
      if (table == nullptr) {
        ErrorAboutAll(LineOf(entry), "\"engine\" must be written as [[engine]] tables");
        continue;
      }
      Engine(*table);
    }
  }

 private:
  // A string value, or nothing after reporting why.
  std::optional<std::string> String(const toml::table& table, std::string_view key,
                                    const std::string& engine, bool required) {
    const toml::node* node = table.get(key);
    if (node == nullptr) {
      if (required) Error(LineOf(table), engine, text::Quoted(key) + " is missing");
      return std::nullopt;
    }
    const toml::value<std::string>* value = node->as_string();
    if (value == nullptr) {
      Error(LineOf(*node), engine, text::Quoted(key) + " must be a string");
      return std::nullopt;
    }
    return value->get();
  }

  void Engine(const toml::table& table) {
    // The name first, so every later error can say which engine is left out.
    std::string name;
    if (const toml::node* node = table.get("name"); node != nullptr && node->is_string()) {
      name = node->as_string()->get();
    }
    for (const auto& [key, node] : table) {
      const std::string_view k = key.str();
      if (k != "name" && k != "address" && k != "encoding" && k != "blank") {
        Error(LineOf(node), name, "unknown key " + text::Quoted(k));
        return;
      }
    }
    if (!String(table, "name", name, true)) return;
    if (auto problem = CheckName(name)) {
      Error(LineOf(*table.get("name")), name, *problem);
      return;
    }
    for (const EngineEntry& built_in : EngineTable()) {
      if (built_in.name == name) {
        Error(LineOf(*table.get("name")), name,
              "the name " + text::Quoted(name) + " belongs to a built-in engine");
        return;
      }
    }
    if (const auto earlier = lines_by_name_.find(name); earlier != lines_by_name_.end()) {
      Error(LineOf(*table.get("name")), name,
            "the name " + text::Quoted(name) + " is taken already (line " +
                std::to_string(earlier->second) + ")");
      return;
    }

    UserEngine engine;
    engine.name = name;
    engine.line = LineOf(table);
    const std::optional<std::string> address = String(table, "address", name, true);
    if (!address) return;
    if (auto problem = CheckAddress(*address)) {
      Error(LineOf(*table.get("address")), name, *problem);
      return;
    }
    engine.address = *address;

    const std::optional<std::string> encoding = String(table, "encoding", name, true);
    if (!encoding) return;
    const EncodingEntry* found = nullptr;
    for (const EncodingEntry& entry : kEncodings) {
      if (entry.name == *encoding) found = &entry;
    }
    if (found == nullptr) {
      Error(LineOf(*table.get("encoding")), name,
            "unknown encoding " + text::Quoted(*encoding) +
                ": use utf-8, euc-jp, shift_jis or unicode-escape");
      return;
    }
    engine.encoding = found->encoding;

    if (table.get("blank") != nullptr) {
      const std::optional<std::string> blank = String(table, "blank", name, false);
      if (!blank) return;
      bool known = false;
      for (const std::string_view form : kBlanks) known = known || form == *blank;
      if (!known) {
        Error(LineOf(*table.get("blank")), name,
              "unknown blank " + text::Quoted(*blank) + ": use \"+\" or \"%20\"");
        return;
      }
      engine.blank = *blank;
    }
    lines_by_name_.emplace(engine.name, engine.line);
    result_.engines.push_back(std::move(engine));
  }

  std::string_view file_;
  UserEngines& result_;
  // The engines taken so far, so a file of many is not checked pair by pair.
  std::unordered_map<std::string, std::uint32_t> lines_by_name_;
};

}  // namespace

std::string EngineFileError::Text() const {
  // Appended piece by piece: GCC 12 warns wrongly (-Wrestrict) about
  // ":" + std::to_string(line).
  std::string text = file;
  if (line != 0) {
    text += ':';
    text += std::to_string(line);
  }
  text += ": ";
  text += message;
  return text;
}

std::string_view EncodingName(QueryEncoding encoding) { return EntryFor(encoding).name; }

std::string_view EncodingNameOf(std::string (*encoder)(std::u16string_view)) {
  for (const EncodingEntry& entry : kEncodings) {
    if (entry.encoder == encoder) return entry.name;
  }
  return {};
}

UserEngines ParseUserEngines(std::string_view text, std::string_view file) {
  UserEngines result;
  result.file = file;
  Loader loader(file, result);
  std::variant<std::string, TomlRefusal> ascii = AsciiToml(text, kMaxDepth);
  if (const auto* refusal = std::get_if<TomlRefusal>(&ascii)) {
    loader.ErrorAboutAll(refusal->line, refusal->reason + "; no engine of the file is used");
    return result;
  }
  try {
    const toml::table root = toml::parse(std::get<std::string>(ascii));
    loader.Engines(root);
  } catch (const toml::parse_error& error) {
    // The whole file is left out: what follows a syntax error cannot be trusted.
    result.engines.clear();
    result.errors.clear();
    loader.ErrorAboutAll(static_cast<std::uint32_t>(error.source().begin.line),
                         text::Shown(error.description()) + "; no engine of the file is used");
  } catch (const std::exception& error) {
    result.engines.clear();
    result.errors.clear();
    loader.ErrorAboutAll(0, "cannot be read: " + text::Shown(error.what()));
  }
  return result;
}

UserEngines ReadUserEngines(const std::filesystem::path& file) {
  UserEngines result;
  if (file.empty()) return result;
  const std::u8string utf8 = file.u8string();
  // Shown in messages and in kiven3-url's list: a folder's name may hold anything.
  const std::string name =
      text::Shown(std::string_view(reinterpret_cast<const char*>(utf8.data()), utf8.size()));
  result.file = name;
  SmallFile read = ReadSmallFile(file, kMaxFileSize);
  switch (read.outcome) {
    case SmallFile::Outcome::Missing:
      return result;
    case SmallFile::Outcome::Refused:
      result.errors.push_back({name, 0, "", std::move(read.error), true});
      return result;
    case SmallFile::Outcome::Read:
      break;
  }
  return ParseUserEngines(read.text, name);
}

std::string_view AddressBeforeQuery(const UserEngine& engine) {
  const std::string_view address = engine.address;
  return address.substr(0, address.find(kQueryMark));
}

std::string_view AddressAfterQuery(const UserEngine& engine) {
  const std::string_view address = engine.address;
  return address.substr(address.find(kQueryMark) + kQueryMark.size());
}

std::string EncodeQuery(const UserEngine& engine, std::u16string_view query) {
  const EncodingEntry& entry = EntryFor(engine.encoding);
  std::string encoded = entry.encoder(query);
  if (engine.blank.empty() || engine.blank == entry.blank) return encoded;
  // Only the encoder's blank form: a "+" typed in a term is "%2B" (or
  // "%u002B") by now, and escapes start only at "%", so no match straddles two.
  std::string rewritten;
  rewritten.reserve(encoded.size());
  std::string_view rest = encoded;
  for (std::size_t at = rest.find(entry.blank); at != std::string_view::npos;
       at = rest.find(entry.blank)) {
    rewritten.append(rest.substr(0, at)).append(engine.blank);
    rest.remove_prefix(at + entry.blank.size());
  }
  rewritten.append(rest);
  return rewritten;
}

SearchAddress BuildUserSearchAddress(const UserEngine& engine, std::u16string_view first,
                                     std::u16string_view second, std::u16string_view third) {
  SearchAddress search;
  search.encoded_query = EncodeQuery(engine, JoinTerms(first, second, third));
  const std::string_view before = AddressBeforeQuery(engine);
  const std::string_view after = AddressAfterQuery(engine);
  search.address.reserve(before.size() + search.encoded_query.size() + after.size());
  search.address.append(before).append(search.encoded_query).append(after);
  return search;
}

}  // namespace kiven3
