/*
 * Runs Shown and Quoted over one table of cases, each giving a text, its expected form without
 * quotes and its expected form with them. Control bytes, the bidirectional characters the case
 * names list, and every byte that is not part of well-formed UTF-8 (stray, truncated, overlong,
 * surrogate or out of range) are expected as one \xNN escape per byte. Valid printable text,
 * multibyte or not, passes through unchanged. Quoted also adds the surrounding quotes and escapes
 * a quote or a backslash, which Shown keeps as they are.
 */
#include "text/shown.h"

#include <gtest/gtest.h>

#include <string>

namespace kiven3::text {
namespace {

TEST(Shown, EscapesWhatCouldDriveATerminalOrReorderText) {
  struct Case {
    const char* name;
    std::string text;
    std::string shown;   // without quotes
    std::string quoted;  // with them
  };
  // In the C0 case the explicit length of 12 keeps the embedded zero byte and everything after it,
  // which the literal alone would cut off at the first byte.
  const Case cases[] = {
      {"plain", "google", "google", "\"google\""},
      {"japanese", "検索 ホテル", "検索 ホテル", "\"検索 ホテル\""},
      {"quote and backslash", "a\"b\\c", "a\"b\\c", "\"a\\\"b\\\\c\""},
      {"C0", std::string("a\0b\tc\nd\x1B[31m", 12), "a\\x00b\\x09c\\x0Ad\\x1B[31m",
       "\"a\\x00b\\x09c\\x0Ad\\x1B[31m\""},
      {"DEL", "a\x7F", "a\\x7F", "\"a\\x7F\""},
      {"C1 CSI",
       "\xC2\x9B"
       "2J",
       "\\xC2\\x9B2J", "\"\\xC2\\x9B2J\""},
      {"C1 first and last", "\xC2\x80\xC2\x9F\xC2\xA0", "\\xC2\\x80\\xC2\\x9F\xC2\xA0",
       "\"\\xC2\\x80\\xC2\\x9F\xC2\xA0\""},
      {"right-to-left override", "gpj.\xE2\x80\xAEtxt", "gpj.\\xE2\\x80\\xAEtxt",
       "\"gpj.\\xE2\\x80\\xAEtxt\""},
      {"bidi marks and isolates",
       "\xD8\x9C\xE2\x80\x8E\xE2\x80\x8F\xE2\x80\xAA\xE2\x81\xA6\xE2\x81\xA9\xE2\x81\xAA",
       "\\xD8\\x9C\\xE2\\x80\\x8E\\xE2\\x80\\x8F\\xE2\\x80\\xAA\\xE2\\x81\\xA6\\xE2\\x81\\xA9"
       "\xE2\x81\xAA",
       "\"\\xD8\\x9C\\xE2\\x80\\x8E\\xE2\\x80\\x8F\\xE2\\x80\\xAA\\xE2\\x81\\xA6\\xE2\\x81\\xA9"
       "\xE2\x81\xAA\""},
      {"stray continuation", "a\x80z", "a\\x80z", "\"a\\x80z\""},
      {"truncated sequence then ascii",
       "\xE6\xA4"
       "a",
       "\\xE6\\xA4a", "\"\\xE6\\xA4a\""},
      {"overlong", "\xC0\xAF\xE0\x80\xAF", "\\xC0\\xAF\\xE0\\x80\\xAF",
       "\"\\xC0\\xAF\\xE0\\x80\\xAF\""},
      {"encoded surrogate", "\xED\xA0\x80", "\\xED\\xA0\\x80", "\"\\xED\\xA0\\x80\""},
      {"above U+10FFFF", "\xF4\x90\x80\x80", "\\xF4\\x90\\x80\\x80", "\"\\xF4\\x90\\x80\\x80\""},
      {"highest code point kept", "\xF4\x8F\xBF\xBF", "\xF4\x8F\xBF\xBF", "\"\xF4\x8F\xBF\xBF\""},
      {"empty", "", "", "\"\""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Shown(c.text), c.shown) << c.name;
    EXPECT_EQ(Quoted(c.text), c.quoted) << c.name;
  }
}

}  // namespace
}  // namespace kiven3::text
