/*
 * Builds two 65536-entry tables between UTF-16 code units and code page 932 codes by asking the
 * system converter about every unit and every possible byte or byte pair: the Windows conversion
 * calls there, iconv elsewhere. The encode table goes through WellFormed, so each unit maps to one
 * lead-and-trail pair or one byte that cannot start a pair, with 0x3F for anything else.
 * ToCodePage932 and CodePage932Code read that table. The decode table holds 0xFFFF for every code
 * with no single unit, and CodePage932Unit reports such a code as no value. Each table is built on
 * its first use and then kept.
 */
#include "platform/cp932.h"

#include <memory>

#ifdef _WIN32
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>
#else
#include <iconv.h>
#endif

namespace kiven3::platform {
namespace {

constexpr std::uint16_t kQuestionMark = 0x3F;
constexpr char16_t kNoUnit = 0xFFFF;  // a noncharacter: no code decodes to it

// The lead range here runs to 0xFC. A byte in it can never stand alone as a single-byte code.
constexpr bool IsLeadByte(unsigned b) {
  return (b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC);
}
// Trail bytes skip 0x7F and anything below 0x40.
constexpr bool IsTrailByte(unsigned b) {
  return (b >= 0x40 && b <= 0x7E) || (b >= 0x80 && b <= 0xFC);
}

// The encoders read a code as one character: a single byte must not look like
// the start of a pair, and a pair must be a lead and a trail byte. Whatever
// the system gives outside that becomes "?", so one unit stays one character.
constexpr std::uint16_t WellFormed(std::uint16_t code) {
  // A lone byte 0x41 stays 0x41; a lone 0x82 looks like the start of a pair and becomes 0x3F.
  if (code < 0x100) return IsLeadByte(code) ? kQuestionMark : code;
  // 0x82A0 is kept, since 0x82 is a lead byte and 0xA0 a trail byte; 0x8220 becomes 0x3F, since
  // 0x20 is no trail byte.
  return IsLeadByte(code >> 8) && IsTrailByte(code & 0xFF) ? code : kQuestionMark;
}

#ifdef _WIN32

std::optional<std::uint16_t> EncodeUnit(char16_t unit) {
  const wchar_t wide = static_cast<wchar_t>(unit);
  char bytes[2] = {};
  BOOL usedDefault = FALSE;
  // A return of 0 means the call failed, and that gives no value below.
  const int n = WideCharToMultiByte(932, 0, &wide, 1, bytes, 2, "?", &usedDefault);
  if (n == 1) return static_cast<std::uint8_t>(bytes[0]);
  if (n == 2)
    return static_cast<std::uint16_t>(static_cast<std::uint8_t>(bytes[0]) << 8 |
                                      static_cast<std::uint8_t>(bytes[1]));
  return std::nullopt;
}

std::optional<char16_t> DecodeCode(const std::uint8_t* bytes, int length) {
  wchar_t wide[2] = {};
  // With MB_ERR_INVALID_CHARS, an invalid sequence fails instead of decoding to a default
  // character. Any count other than one unit gives no value.
  const int n = MultiByteToWideChar(932, MB_ERR_INVALID_CHARS, reinterpret_cast<const char*>(bytes),
                                    length, wide, 2);
  if (n != 1) return std::nullopt;
  return static_cast<char16_t>(wide[0]);
}

#else

// One conversion descriptor, opened once per table build.
class Converter {
 public:
  // iconv_open signals failure with (iconv_t)-1, which ok() tests; only an opened descriptor is
  // closed.
  Converter(const char* to, const char* from) : cd_(iconv_open(to, from)) {}
  ~Converter() {
    if (ok()) iconv_close(cd_);
  }
  Converter(const Converter&) = delete;
  Converter& operator=(const Converter&) = delete;

  bool ok() const { return cd_ != reinterpret_cast<iconv_t>(-1); }

  // Converts one whole input; the count of output bytes, or nothing on failure.
  std::optional<std::size_t> Convert(const std::uint8_t* in, std::size_t inLength,
                                     std::uint8_t* out, std::size_t outLength) {
    iconv(cd_, nullptr, nullptr, nullptr, nullptr);  // no state left from a failed call
    char* inPtr = const_cast<char*>(reinterpret_cast<const char*>(in));
    char* outPtr = reinterpret_cast<char*>(out);
    std::size_t inLeft = inLength;
    std::size_t outLeft = outLength;
    // Input left unconverted counts as a failure, so a partial result never yields a count.
    if (iconv(cd_, &inPtr, &inLeft, &outPtr, &outLeft) == static_cast<std::size_t>(-1) ||
        inLeft != 0)
      return std::nullopt;
    return outLength - outLeft;
  }

 private:
  iconv_t cd_;
};

#endif

std::unique_ptr<std::array<std::uint16_t, 0x10000>> BuildEncodeTable() {
  auto table = std::make_unique<std::array<std::uint16_t, 0x10000>>();
#ifdef _WIN32
  for (std::uint32_t u = 0; u < 0x10000; ++u)
    (*table)[u] = WellFormed(EncodeUnit(static_cast<char16_t>(u)).value_or(kQuestionMark));
#else
  // The input is little-endian: U+3042 is fed as the bytes 0x42, 0x30, hence the order of in[].
  Converter converter("CP932", "UTF-16LE");
  for (std::uint32_t u = 0; u < 0x10000; ++u) {
    std::uint16_t code = kQuestionMark;
    const std::uint8_t in[2] = {static_cast<std::uint8_t>(u & 0xFF),
                                static_cast<std::uint8_t>(u >> 8)};
    std::uint8_t out[4] = {};
    // If the descriptor could not be opened, every entry stays 0x3F.
    if (converter.ok()) {
      const auto n = converter.Convert(in, 2, out, sizeof out);
      if (n == 1) code = out[0];
      // A two-byte result puts the lead byte high: 0x82, 0xA0 gives 0x82A0. Any other count leaves
      // 0x3F.
      if (n == 2) code = static_cast<std::uint16_t>(out[0] << 8 | out[1]);
    }
    (*table)[u] = WellFormed(code);
  }
#endif
  return table;
}

std::unique_ptr<std::array<char16_t, 0x10000>> BuildDecodeTable() {
  auto table = std::make_unique<std::array<char16_t, 0x10000>>();
  // Codes that are never tried, or that fail, keep kNoUnit and so read as having no unit.
  table->fill(kNoUnit);
#ifndef _WIN32
  Converter converter("UTF-16LE", "CP932");
  // Without a converter, the table stays all kNoUnit, and every lookup gives no value.
  if (!converter.ok()) return table;
#endif
  auto decode = [&](std::uint16_t code, const std::uint8_t* bytes, int length) {
#ifdef _WIN32
    if (const auto unit = DecodeCode(bytes, length)) (*table)[code] = *unit;
#else
    std::uint8_t out[8] = {};
    // Exactly two output bytes is one unit, low byte first. A code that decodes to a surrogate
    // pair, or fails, stays unmapped.
    if (converter.Convert(bytes, static_cast<std::size_t>(length), out, sizeof out) == 2u)
      (*table)[code] = static_cast<char16_t>(out[0] | out[1] << 8);
#endif
  };
  for (unsigned b = 0; b < 0x100; ++b) {
    // Single-byte entries are made only for bytes that can stand alone.
    if (IsLeadByte(b)) continue;
    const std::uint8_t bytes[1] = {static_cast<std::uint8_t>(b)};
    decode(static_cast<std::uint16_t>(b), bytes, 1);
  }
  for (unsigned lead = 0x81; lead <= 0xFC; ++lead) {
    if (!IsLeadByte(lead)) continue;
    for (unsigned trail = 0x40; trail <= 0xFC; ++trail) {
      if (!IsTrailByte(trail)) continue;
      const std::uint8_t bytes[2] = {static_cast<std::uint8_t>(lead),
                                     static_cast<std::uint8_t>(trail)};
      // The index is lead << 8 | trail. Because lead is at least 0x81, a pair's index never
      // clashes with a single byte's index below 0x100.
      decode(static_cast<std::uint16_t>(lead << 8 | trail), bytes, 2);
    }
  }
  return table;
}

}  // namespace

const std::array<std::uint16_t, 0x10000>& CodePage932Table() {
  // A function-local static is initialised once, even if first calls come from several threads at
  // once. The table lives until the program exits.
  static const auto table = BuildEncodeTable();
  return *table;
}

std::string ToCodePage932(std::u16string_view text) {
  const auto& table = CodePage932Table();
  // Two bytes per unit is the upper bound; the string is cut to the real length afterwards. An
  // empty text gives an empty string.
  std::string bytes(text.size() * 2, '\0');  // at most two bytes per unit
  char* out = bytes.data();
  for (const char16_t unit : text) {
    const std::uint16_t code = table[unit];
    // Codes of 0x100 and up are pairs, written lead byte first.
    if (code >= 0x100) *out++ = static_cast<char>(code >> 8);
    *out++ = static_cast<char>(code & 0xFF);
  }
  bytes.resize(static_cast<std::size_t>(out - bytes.data()));
  return bytes;
}

std::uint16_t CodePage932Code(char16_t unit) { return CodePage932Table()[unit]; }

std::optional<char16_t> CodePage932Unit(std::uint16_t code) {
  // Kept apart from the encode table, so the decode table is built only if a code is ever decoded.
  static const auto table = BuildDecodeTable();
  const char16_t unit = (*table)[code];
  if (unit == kNoUnit) return std::nullopt;
  return unit;
}

}  // namespace kiven3::platform
