// UrlEncodeUnicode: a "%uXXXX" escape for every code unit but unreserved ASCII.

#include "codecs/codecs.h"

#include "codecs/percent_escape.h"

namespace kiven3::codecs {

using namespace detail;

std::string UrlEncodeUnicode(std::u16string_view text) {
  if (text.empty()) return {};
  std::string buffer(BufferSize(text.size(), 6), '\0');
  char* out = buffer.data();
  for (const char16_t u : text) {
    // Only unreserved ASCII is copied; a space counts as kBlank, not kCopied, so it becomes
    // "%u0020" rather than "+".
    if (u < 0x100 && kPlainClass[u] == kCopied) {
      *out++ = static_cast<char>(u);
    } else {
      out[0] = '%';
      out[1] = 'u';
      // Each half's two hex digits come from the "%XX" table with its "%" skipped: 0x3042 gives
      // "30" then "42", so "%u3042".
      std::memcpy(out + 2, kEscapes[u >> 8].text + 1, 2);
      std::memcpy(out + 4, kEscapes[u & 0xFF].text + 1, 2);
      out += 6;
    }
  }
  return Cut(buffer, out);
}

}  // namespace kiven3::codecs
