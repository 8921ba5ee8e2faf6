// The three engine searches: from the terms to the engine's search address.
#pragma once

#include <array>
#include <string>
#include <string_view>

namespace kiven3 {

enum class SearchEngine { Google, YahooJapan, Baidu };

struct EngineEntry {
  SearchEngine engine;
  std::string_view name;  // "google", "yahoo", "baidu": the command line's name
  std::string (*encoder)(std::u16string_view query);
  std::string_view host;
  std::string_view before_query;  // the path and query text after the host
  std::string_view after_query;
};

const std::array<EngineEntry, 3>& EngineTable();
const EngineEntry& EngineFor(SearchEngine engine);

// A search: the engine's address, and the encoded query it was built from.
struct SearchAddress {
  std::string address;
  std::string encoded_query;
};

// The query of a search: the three terms joined with single blanks. Both
// blanks stay, also around empty terms.
std::u16string JoinTerms(std::u16string_view first, std::u16string_view second,
                         std::u16string_view third);

// The engine's address before the encoded query: scheme, host, path and the
// query text up to the query; `after_query` follows it.
std::string AddressBeforeQuery(const EngineEntry& entry);

// Joins the three terms (JoinTerms), encodes the query with the engine's
// encoder and builds the engine's address around it.
SearchAddress BuildSearchAddress(SearchEngine engine, std::u16string_view first,
                                 std::u16string_view second, std::u16string_view third);

}  // namespace kiven3
