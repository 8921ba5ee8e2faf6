// The program's own texts as Qt's: the layout tables keep theirs in UTF-8,
// the catalogues in UTF-16.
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

}  // namespace kiven3::ui
