#include "codecs/module1.h"

namespace Module1 {

std::string UrlEncodeUtf8(std::u16string_view) { return {}; }
std::string UrlEncodeEucJp(std::u16string_view) { return {}; }
std::string UrlEncodeSjis(std::u16string_view) { return {}; }
std::string UrlEncodeUnicode(std::u16string_view) { return {}; }
std::int32_t UrlDecodeBytes(std::u16string_view, std::vector<std::uint8_t>&) { return 0; }
std::string UrlEncodeEucJpBytes(std::span<const std::uint8_t>) { return {}; }
std::string UrlEncodeSjisBytes(std::span<const std::uint8_t>) { return {}; }

}  // namespace Module1
