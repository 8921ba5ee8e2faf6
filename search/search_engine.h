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

// The last encoded query of each engine; the main window owns one.
struct EncodedQueryFields {
  std::string EncodedQueryGoogle;
  std::string EncodedQueryYahoo;
  std::string EncodedQueryBaidu;
};

// Joins the three terms with single blanks, encodes the query with the
// engine's encoder, stores it in the engine's field and returns the address.
std::string BuildSearchAddress(SearchEngine engine, std::u16string_view first,
                               std::u16string_view second, std::u16string_view third,
                               EncodedQueryFields& fields);

}  // namespace kiven3
