#include "text/utf8.h"

#include <gtest/gtest.h>

#include <string>

namespace kiven3::text {
namespace {

// The code points of a text as AppendUtf8 writes them, with no rule for lone
// surrogates: what kiven3-url's wmain hands on.
std::string RawUtf8(std::u16string_view text) {
  std::string out;
  for (std::size_t i = 0; i < text.size();) AppendUtf8(NextCodePoint(text, i), out);
  return out;
}

TEST(Utf8Writer, WritesEachCodePoint) {
  struct Case {
    const char* name;
    std::u16string text;
    std::string utf8;
  };
  const Case cases[] = {
      {"ascii", u"a~", "a~"},
      {"two bytes", u"\u00E9\u07FF", "\xC3\xA9\xDF\xBF"},
      {"three bytes", u"\u0800検\uFFFF", "\xE0\xA0\x80\xE6\xA4\x9C\xEF\xBF\xBF"},
      {"pair", u"\U0001F600", "\xF0\x9F\x98\x80"},
      {"highest pair", u"\U0010FFFF", "\xF4\x8F\xBF\xBF"},
      // Lone halves keep the three bytes of their own value.
      {"lone high at the end", u"a\xD800", "a\xED\xA0\x80"},
      {"lone low", u"\xDC00z", "\xED\xB0\x80z"},
      {"low before high", u"\xDC00\xD800", "\xED\xB0\x80\xED\xA0\x80"},
      {"high before a letter", u"\xDBFFx", "\xED\xAF\xBFx"},
  };
  for (const Case& c : cases) EXPECT_EQ(RawUtf8(c.text), c.utf8) << c.name;
}

}  // namespace
}  // namespace kiven3::text
