// Throughput of each query codec on three inputs, beside libcurl's
// curl_easy_escape on the same text's UTF-8 form. Every case counts the
// input's UTF-16 size as its bytes, so throughputs compare as times do.
#include <benchmark/benchmark.h>
#include <curl/curl.h>

#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "codecs/codecs.h"
#include "text/cp932/cp932.h"

namespace {

// Japanese as queries carry it: kana, kanji, half-width katakana, blanks, and
// about 2% characters code page 932 lacks (emoji, simplified Chinese).
std::u16string JapaneseText(std::size_t units) {
  // The fixed seed makes every run build the same text, so timings compare across runs and across
  // codecs.
  std::mt19937 random(932);
  std::uniform_int_distribution<int> percent(0, 99);
  // Each character takes one draw p, which picks its kind, and one draw r, which picks its offset
  // in that kind's range. For p from 0 to 99: 0–29 gives hiragana, 30–44 katakana, 45–77 kanji,
  // 78–87 half-width katakana, 88–97 a blank, 98 the emoji and 99 an entry of kMissing.
  std::uniform_int_distribution<int> any(0, 0xFFFF);
  const auto& codes = kiven3::text::CodePage932Table();
  static const char16_t kMissing[] = {0x4EEC, 0x8FD9, 0x4E2A, 0x8BF4, 0x4E66, 0x5BF9, 0x95E8};
  std::u16string text;
  while (text.size() < units) {
    const int p = percent(random);
    const int r = any(random);
    if (p < 30) {
      text += static_cast<char16_t>(0x3041 + r % 0x53);  // hiragana
    } else if (p < 45) {
      text += static_cast<char16_t>(0x30A1 + r % 0x56);  // katakana
    } else if (p < 78) {
      char16_t kanji = 0;
      // Keeps drawing until the table's entry for the kanji is at least 0x100. Each try makes a
      // fresh draw rather than reusing r.
      do kanji = static_cast<char16_t>(0x4E00 + any(random) % 0x5000);
      while (codes[kanji] < 0x100);  // one the code page has
      text += kanji;
    } else if (p < 88) {
      text += static_cast<char16_t>(0xFF66 + r % 0x38);  // half-width katakana
    } else if (p < 98) {
      text += u' ';
    } else if (p == 98) {
      text += u"\U0001F600";  // an emoji: a surrogate pair
    } else {
      text += kMissing[r % std::size(kMissing)];
    }
  }
  // An emoji adds two units, so the loop can end one unit past the target. The resize cuts the
  // text back to exactly units, and that cut can split the final pair.
  text.resize(units);
  return text;
}

std::u16string AsciiText(std::size_t units) {
  std::mt19937 random(7);
  std::uniform_int_distribution<int> printable(0x20, 0x7E);
  std::u16string text;
  for (std::size_t i = 0; i < units; ++i) text += static_cast<char16_t>(printable(random));
  return text;
}

// Three term boxes joined with blanks.
std::u16string ShortQuery() { return u"東京 ホテル 格安"; }

std::string Utf8Of(std::u16string_view text) {
  std::string out;
  for (std::size_t i = 0; i < text.size(); ++i) {
    std::uint32_t c = text[i];
    // A high surrogate followed by a low one becomes one code point. For example, D83D DE00 gives
    // 0x10000 + (0x3D << 10) + 0x200 = 0x1F600, which is written as F0 9F 98 80.
    if (c >= 0xD800 && c < 0xDC00 && i + 1 < text.size() && text[i + 1] >= 0xDC00 &&
        text[i + 1] < 0xE000)
      c = 0x10000 + ((c - 0xD800) << 10) + (text[++i] - 0xDC00);
    if (c < 0x80) {
      out += static_cast<char>(c);
    } else if (c < 0x800) {
      out += static_cast<char>(0xC0 | c >> 6);
      out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
      out += static_cast<char>(0xE0 | c >> 12);
      out += static_cast<char>(0x80 | (c >> 6 & 0x3F));
      out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
      out += static_cast<char>(0xF0 | c >> 18);
      out += static_cast<char>(0x80 | (c >> 12 & 0x3F));
      out += static_cast<char>(0x80 | (c >> 6 & 0x3F));
      out += static_cast<char>(0x80 | (c & 0x3F));
    }
  }
  return out;
}

const std::u16string& Input(int which) {
  // The function-local static array builds all three inputs once, on the first call. Which is 0, 1
  // or 2, as Inputs registers them.
  static const std::u16string inputs[] = {JapaneseText(16384), AsciiText(16384), ShortQuery()};
  return inputs[which];
}

void Count(benchmark::State& state, std::size_t units) {
  // Bytes are counted as two per UTF-16 unit and items as one per unit, so every case reports
  // against the same measure.
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * units * 2));
  state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * units));
}

template <std::string (*Encode)(std::u16string_view)>
void Encoder(benchmark::State& state) {
  const std::u16string& text = Input(static_cast<int>(state.range(0)));
  for (auto _ : state) benchmark::DoNotOptimize(Encode(text));
  Count(state, text.size());
}

// The decoder reads the text's UTF-8 query form back.
void Decoder(benchmark::State& state) {
  const std::string encoded =
      kiven3::codecs::UrlEncodeUtf8(Input(static_cast<int>(state.range(0))));
  // Widens each byte of the ASCII query form to one UTF-16 unit, since the decoder reads UTF-16.
  // Count then uses this encoded length, not the length of the source text.
  const std::u16string text(encoded.begin(), encoded.end());
  std::vector<std::uint8_t> bytes;
  for (auto _ : state) benchmark::DoNotOptimize(kiven3::codecs::UrlDecodeBytes(text, bytes));
  Count(state, text.size());
}

void CurlEscape(benchmark::State& state) {
  const std::u16string& text = Input(static_cast<int>(state.range(0)));
  const std::string utf8 = Utf8Of(text);
  // A single easy handle serves every iteration and is released after the loop.
  CURL* curl = curl_easy_init();
  for (auto _ : state) {
    char* escaped = curl_easy_escape(curl, utf8.data(), static_cast<int>(utf8.size()));
    benchmark::DoNotOptimize(escaped);
    // Each escaped result is freed inside the loop, so the timing includes the free as well as the
    // allocation.
    curl_free(escaped);
  }
  curl_easy_cleanup(curl);
  Count(state, text.size());
}

void Inputs(benchmark::internal::Benchmark* b) {
  b->ArgNames({"input"});
  b->Arg(0)->Arg(1)->Arg(2);  // 0 Japanese, 1 ASCII, 2 short query
}

BENCHMARK(CurlEscape)->Apply(Inputs);
BENCHMARK(Encoder<kiven3::codecs::UrlEncodeUtf8>)->Name("UrlEncodeUtf8")->Apply(Inputs);
BENCHMARK(Encoder<kiven3::codecs::UrlEncodeEucJp>)->Name("UrlEncodeEucJp")->Apply(Inputs);
BENCHMARK(Encoder<kiven3::codecs::UrlEncodeSjis>)->Name("UrlEncodeSjis")->Apply(Inputs);
BENCHMARK(Encoder<kiven3::codecs::UrlEncodeUnicode>)->Name("UrlEncodeUnicode")->Apply(Inputs);
BENCHMARK(Decoder)->Name("UrlDecodeBytes")->Apply(Inputs);

}  // namespace

int main(int argc, char** argv) {
  curl_global_init(CURL_GLOBAL_DEFAULT);
  // This call runs the static initialiser in Input. Building JapaneseText also builds the
  // conversion table, so neither cost falls inside a timed loop.
  Input(0);  // build the inputs and the conversion table before timing
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  curl_global_cleanup();
  return 0;
}
