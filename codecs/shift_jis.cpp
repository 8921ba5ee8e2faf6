// UrlEncodeSjis: the text's code page 932 bytes as they are, escaped.

#include "codecs/codecs.h"

#include "codecs/percent_escape.h"
#include "text/cp932/cp932.h"

namespace kiven3::codecs {
namespace {

using namespace detail;

using text::CodePage932Table;

// The Shift_JIS encoder's lead range stops at 0xEF.
constexpr auto kSjisClass = TableOf<ByteClass>([](unsigned b) {
  if ((b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xEF)) return kLead;
  return PlainClass(b);
});

// Feeds bytes through the Shift_JIS encoder's rules; the byte after a lead
// byte is its partner whatever it is, even the first byte of the next
// character.
class SjisWriter {
 public:
  explicit SjisWriter(char* out) : out_(out) {}

  void Put(unsigned byte) {
    if (partner_due_) {
      partner_due_ = false;
      out_ = PutEscape(out_, byte);
    } else if (kSjisClass[byte] == kLead) {
      partner_due_ = true;
      out_ = PutEscape(out_, byte);
    } else {
      out_ = PutPlain(out_, byte);
    }
  }

  char* end() const { return out_; }
  bool partnerDue() const { return partner_due_; }

 private:
  char* out_;
  bool partner_due_ = false;
};

}  // namespace

std::string UrlEncodeSjis(std::u16string_view text) {
  if (text.empty()) return {};
  const auto& codes = CodePage932Table();
  // Up to two bytes per unit, three characters per byte.
  std::string buffer(BufferSize(text.size(), 6), '\0');
  char* out = buffer.data();
  // Whole characters only, as in UrlEncodeEucJp, so mostly no byte waits for
  // its partner between two units.
  for (std::size_t i = 0; i < text.size(); ++i) {
    const std::uint16_t code = codes[text[i]];
    const unsigned lead = code >> 8;
    if (code < 0x100) {
      out = PutPiece(out, kPlainPieces[code]);
    } else if (kSjisClass[lead] == kLead) {
      out = PutEscape(out, lead);
      out = PutEscape(out, code & 0xFF);
    } else {
      // A lead byte past 0xEF is no lead byte here: its trail byte stands
      // alone and may take the next character's first byte as its partner.
      // The byte rules go on until no partner is due.
      SjisWriter writer(out);
      do {
        const std::uint16_t next = codes[text[i]];
        if (next >= 0x100) writer.Put(next >> 8);
        writer.Put(next & 0xFF);
      } while (writer.partnerDue() && ++i < text.size());
      out = writer.end();
    }
  }
  return Cut(buffer, out);
}

std::string UrlEncodeSjisBytes(std::span<const std::uint8_t> cp932) {
  if (cp932.empty()) return {};
  std::string buffer(BufferSize(cp932.size(), 3), '\0');
  SjisWriter writer(buffer.data());
  for (const std::uint8_t b : cp932) writer.Put(b);
  return Cut(buffer, writer.end());
}

}  // namespace kiven3::codecs
