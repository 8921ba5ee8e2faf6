#include "text/cp932/cp932.h"

#include "text/cp932/cp932_layout.h"
#include "text/cp932/cp932_table.inc"

namespace kiven3::text {
namespace {

using namespace cp932_layout;

// Expanded by the compiler: the table is constant data of the program, the
// same on every platform, and costs nothing at start-up.
constexpr EncodeTable kEncodeTable =
    ExpandEncodeTable(cp932_data::kSingleByteUnits, cp932_data::kPairUnits,
                      cp932_data::kEncodeOverrides, std::size(cp932_data::kEncodeOverrides));

static_assert(std::size(cp932_data::kSingleByteUnits) == 256);
static_assert(std::size(cp932_data::kPairUnits) == kPairCount);

constexpr bool EveryCodeIsOneWholeCharacter() {
  for (const std::uint16_t code : kEncodeTable)
    if (!IsWholeCharacter(code)) return false;
  return true;
}
static_assert(EveryCodeIsOneWholeCharacter());

// Spot checks that the data is the code page and not an empty or shifted file.
static_assert(kEncodeTable[u'a'] == 0x61 && kEncodeTable[u'ｱ'] == 0xB1 &&
              kEncodeTable[u'あ'] == 0x82A0 && kEncodeTable[u'髙'] == 0xFBFC &&
              kEncodeTable[0xD842] == kMissingCode);

}  // namespace

const std::array<std::uint16_t, 0x10000>& CodePage932Table() { return kEncodeTable; }

std::string ToCodePage932(std::u16string_view text) {
  std::string bytes(text.size() * 2, '\0');  // at most two bytes per unit
  char* out = bytes.data();
  for (const char16_t unit : text) {
    const std::uint16_t code = kEncodeTable[unit];
    if (code >= 0x100) *out++ = static_cast<char>(code >> 8);
    *out++ = static_cast<char>(code & 0xFF);
  }
  bytes.resize(static_cast<std::size_t>(out - bytes.data()));
  return bytes;
}

std::uint16_t CodePage932Code(char16_t unit) { return kEncodeTable[unit]; }

std::optional<char16_t> CodePage932Unit(std::uint16_t code) {
  std::uint16_t unit = kNoUnit;
  if (code < 0x100) {
    unit = cp932_data::kSingleByteUnits[code];
  } else if (const std::size_t index = PairIndex(code); index < kPairCount) {
    unit = cp932_data::kPairUnits[index];
    if (unit == kNoPairUnit) unit = kNoUnit;
  }
  if (unit == kNoUnit) return std::nullopt;
  return static_cast<char16_t>(unit);
}

}  // namespace kiven3::text
