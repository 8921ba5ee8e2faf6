// The user's own search engines, read from the engines file: each has a
// name, an address with "{query}" where the encoded query goes, and the
// encoding its site expects.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "search/search_engine.h"

namespace kiven3 {

enum class QueryEncoding { Utf8, EucJp, ShiftJis, UnicodeEscape };

struct UserEngine {
  std::string name;
  std::string address;  // "http://" or "https://", then "{query}" exactly once
  QueryEncoding encoding = QueryEncoding::Utf8;
  std::string blank;  // "+" or "%20"; empty: the encoder's own form
  std::uint32_t line = 0;
};

// One problem of the engines file. The engine it concerns (or the whole
// file, for a file that cannot be read or parsed) is left out.
struct EngineFileError {
  std::string file;
  std::uint32_t line = 0;  // 0: the file as a whole
  std::string engine;      // the name of the engine left out, when it has one
  std::string message;
  // What it leaves out cannot be told by name: the whole file (it cannot be
  // read or parsed), or engines not written as [[engine]] tables.
  bool leaves_out_unnamed = false;

  // "FILE:LINE: MESSAGE", or "FILE: MESSAGE" for the file as a whole.
  std::string Text() const;
};

struct UserEngines {
  std::string file;  // the file's name as its errors give it (UTF-8)
  std::vector<UserEngine> engines;
  std::vector<EngineFileError> errors;
};

// Reads the engines file. A missing file, or no place for one (an empty
// path), gives no engines and no error; the file is never written.
UserEngines ReadUserEngines(const std::filesystem::path& file);
// The same for the file's text; `file` names it in the errors.
UserEngines ParseUserEngines(std::string_view text, std::string_view file);

// "utf-8", "euc-jp", "shift_jis" or "unicode-escape".
std::string_view EncodingName(QueryEncoding encoding);
// The name of the encoding a built-in engine's encoder writes.
std::string_view EncodingNameOf(std::string (*encoder)(std::u16string_view));

// Joins the three terms (JoinTerms), as the built-in searches do,
// encodes the query in the engine's encoding, writes its blanks as the
// engine asks and puts it in place of "{query}".
SearchAddress BuildUserSearchAddress(const UserEngine& engine, std::u16string_view first,
                                     std::u16string_view second, std::u16string_view third);

// The same in parts, for a query encoded piece by piece: the address before
// "{query}" and after it, and the query in the engine's encoding with its
// blanks. Pieces that end between characters encode to the whole's encoding.
std::string_view AddressBeforeQuery(const UserEngine& engine);
std::string_view AddressAfterQuery(const UserEngine& engine);
std::string EncodeQuery(const UserEngine& engine, std::u16string_view query);

}  // namespace kiven3
