// The program's own texts as Qt's, and Qt's as the UTF-16 the code without
// Qt takes: the layout tables keep theirs in UTF-8, the catalogues in UTF-16.
#pragma once

#include <QString>
#include <string_view>

namespace kiven3::ui {

inline QString Text(std::string_view utf8) {
  return QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size()));
}

inline QString Text(std::u16string_view utf16) {
  return QString::fromUtf16(utf16.data(), static_cast<qsizetype>(utf16.size()));
}

// The string's UTF-16 code units, valid while the string is unchanged.
inline std::u16string_view View(const QString& text) {
  return {reinterpret_cast<const char16_t*>(text.utf16()), static_cast<std::size_t>(text.size())};
}

}  // namespace kiven3::ui
