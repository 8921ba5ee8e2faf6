// Query codecs: text to the percent-encoded form a search engine expects, and
// back to bytes. Plain functions without state; a Text is UTF-16.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace kiven3::codecs {

// The text's UTF-8 bytes, escaped: a surrogate pair gives its character's four
// bytes, a lone surrogate half the three bytes of its own value.
std::string UrlEncodeUtf8(std::u16string_view text);
// The text's code page 932 bytes rewritten to EUC-JP, escaped.
std::string UrlEncodeEucJp(std::u16string_view text);
// The text's code page 932 bytes as they are, escaped.
std::string UrlEncodeSjis(std::u16string_view text);
// Every code unit but unreserved ASCII as a "%uXXXX" escape.
std::string UrlEncodeUnicode(std::u16string_view text);

// Decodes into the caller's array and returns the number of bytes. An empty
// text leaves the array untouched; a text that yields no byte empties it.
std::int32_t UrlDecodeBytes(std::u16string_view text, std::vector<std::uint8_t>& bytes);

// The code page 932 encoders' rules applied to bytes, including sequences
// the conversion never produces. For a text, UrlEncodeEucJp and
// UrlEncodeSjis give what these give for the text's code page 932 bytes,
// but they work per character, with no converted copy, and do not call these.
std::string UrlEncodeEucJpBytes(std::span<const std::uint8_t> cp932);
std::string UrlEncodeSjisBytes(std::span<const std::uint8_t> cp932);

}  // namespace kiven3::codecs
