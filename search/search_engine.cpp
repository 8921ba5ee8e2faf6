/*
 * Keeps the three built-in engines in a table indexed by their SearchEngine value, and builds each
 * search address from the scheme, host, path text, encoded query and trailing text.
 * BuildSearchAddress joins the terms, encodes them with the row's encoder and wraps the result
 * with AddressBeforeQuery and after_query. The catalogue uses the same parts when it builds an
 * address in pieces.
 */
#include "search/search_engine.h"

#include "codecs/codecs.h"

namespace kiven3 {

namespace {

constexpr std::string_view kScheme = "http://";

// The order follows SearchEngine, so an engine's row is found by its value.
constexpr std::array<EngineEntry, 3> kEngines{{
    {SearchEngine::Google, "google", &codecs::UrlEncodeUtf8, "www.google.co.jp",
     "/search?hl=ja&safe=off&q=", "&btnG=Google+%E6%A4%9C%E7%B4%A2&lr="},
    {SearchEngine::YahooJapan, "yahoo", &codecs::UrlEncodeEucJp, "search.yahoo.co.jp",
     "/bin/search?p=", ""},
    // The Japanese site has closed; the main host's /s takes the same parameters.
    {SearchEngine::Baidu, "baidu", &codecs::UrlEncodeUtf8, "www.baidu.com",
     "/s?tn=baidujp&ie=utf-8&cl=3&ct=262144&wd=", ""},
}};

// These fail the build if a row is moved, since EngineFor indexes the table by the enum value
// instead of searching it.
static_assert(kEngines[static_cast<std::size_t>(SearchEngine::Google)].engine ==
              SearchEngine::Google);
static_assert(kEngines[static_cast<std::size_t>(SearchEngine::YahooJapan)].engine ==
              SearchEngine::YahooJapan);
static_assert(kEngines[static_cast<std::size_t>(SearchEngine::Baidu)].engine ==
              SearchEngine::Baidu);

}  // namespace

const std::array<EngineEntry, 3>& EngineTable() { return kEngines; }

const EngineEntry& EngineFor(SearchEngine engine) {
  return kEngines[static_cast<std::size_t>(engine)];
}

std::u16string JoinTerms(std::u16string_view first, std::u16string_view second,
                         std::u16string_view third) {
  std::u16string query;
  // The two extra units are for the blanks; JoinTerms(u"a", u"", u"c") gives "a  c", with both
  // blanks kept.
  query.reserve(first.size() + second.size() + third.size() + 2);
  query.append(first).append(1, u' ').append(second).append(1, u' ').append(third);
  return query;
}

std::string AddressBeforeQuery(const EngineEntry& entry) {
  std::string before;
  before.reserve(kScheme.size() + entry.host.size() + entry.before_query.size());
  return before.append(kScheme).append(entry.host).append(entry.before_query);
}

SearchAddress BuildSearchAddress(SearchEngine engine, std::u16string_view first,
                                 std::u16string_view second, std::u16string_view third) {
  const EngineEntry& entry = EngineFor(engine);
  SearchAddress search;
  // The query is encoded first so its length is known when reserving the whole address, and it is
  // kept for the caller.
  search.encoded_query = entry.encoder(JoinTerms(first, second, third));
  search.address = AddressBeforeQuery(entry);
  search.address.reserve(search.address.size() + search.encoded_query.size() +
                         entry.after_query.size());
  search.address.append(search.encoded_query).append(entry.after_query);
  return search;
}

}  // namespace kiven3
