#pragma once
// The engine's texts are wide strings; the widgets take QString.

#include <QString>
#include <string_view>

namespace ui {

inline QString Q(std::wstring_view text) {
  return QString::fromWCharArray(text.data(), static_cast<qsizetype>(text.size()));
}

}  // namespace ui
