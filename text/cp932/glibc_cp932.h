// glibc's iconv CP932, one character at a time: the source of the compiled-in
// code page 932 table (make_cp932_table.cpp) and the check of that table.
// Linux only; the programs themselves never call iconv.
#pragma once

#include <iconv.h>

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <optional>
#include <stdexcept>
#include <string>

namespace kiven3::text::glibc {

class Cp932Converter {
 public:
  // Throws when the C library has no CP932 conversion.
  Cp932Converter(const char* to, const char* from) : cd_(iconv_open(to, from)) {
    if (cd_ == reinterpret_cast<iconv_t>(-1))
      throw std::runtime_error(std::string("iconv has no conversion from ") + from + " to " + to +
                               ": " + std::strerror(errno));
  }
  ~Cp932Converter() { iconv_close(cd_); }
  Cp932Converter(const Cp932Converter&) = delete;
  Cp932Converter& operator=(const Cp932Converter&) = delete;

  // Converts one whole input; the count of output bytes, or nothing when the
  // input has no conversion.
  std::optional<std::size_t> Convert(const std::uint8_t* in, std::size_t inLength,
                                     std::uint8_t* out, std::size_t outLength) {
    iconv(cd_, nullptr, nullptr, nullptr, nullptr);  // no state left from a failed call
    char* inPtr = const_cast<char*>(reinterpret_cast<const char*>(in));
    char* outPtr = reinterpret_cast<char*>(out);
    std::size_t inLeft = inLength;
    std::size_t outLeft = outLength;
    if (iconv(cd_, &inPtr, &inLeft, &outPtr, &outLeft) == static_cast<std::size_t>(-1) ||
        inLeft != 0)
      return std::nullopt;
    return outLength - outLeft;
  }

 private:
  iconv_t cd_;
};

// The code of one UTF-16 code unit (lead byte high for a pair), or nothing.
class Cp932Encoder {
 public:
  Cp932Encoder() : converter_("CP932", "UTF-16LE") {}
  std::optional<std::uint16_t> Code(char16_t unit) {
    const std::uint8_t in[2] = {static_cast<std::uint8_t>(unit & 0xFF),
                                static_cast<std::uint8_t>(unit >> 8)};
    std::uint8_t out[4] = {};
    const auto n = converter_.Convert(in, 2, out, sizeof out);
    if (n == 1u) return out[0];
    if (n == 2u) return static_cast<std::uint16_t>(out[0] << 8 | out[1]);
    return std::nullopt;
  }

 private:
  Cp932Converter converter_;
};

// The one code unit a code stands for (one byte below 0x100, else lead and
// trail), or nothing.
class Cp932Decoder {
 public:
  Cp932Decoder() : converter_("UTF-16LE", "CP932") {}
  std::optional<char16_t> Unit(std::uint16_t code) {
    const std::uint8_t pair[2] = {static_cast<std::uint8_t>(code >> 8),
                                  static_cast<std::uint8_t>(code & 0xFF)};
    const std::uint8_t single[1] = {static_cast<std::uint8_t>(code)};
    std::uint8_t out[8] = {};
    const auto n = code < 0x100 ? converter_.Convert(single, 1, out, sizeof out)
                                : converter_.Convert(pair, 2, out, sizeof out);
    if (n != 2u) return std::nullopt;
    return static_cast<char16_t>(out[0] | out[1] << 8);
  }

 private:
  Cp932Converter converter_;
};

}  // namespace kiven3::text::glibc
