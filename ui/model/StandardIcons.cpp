/*
 * Maps a command number to an icon name by searching a small fixed table, and gives an empty view
 * when the number is not listed.
 */
#include "ui/model/StandardIcons.h"

#include <array>
#include <utility>

std::wstring_view StandardIconName(int command) {
  // The print commands 57607 and 57608 share an icon. The views point to literals, so they stay
  // valid after the return.
  static constexpr std::array<std::pair<int, std::wstring_view>, 15> kNames{{
      {57600, L"document-new"},
      {57601, L"document-open"},
      {57602, L"window-close"},
      {57603, L"document-save"},
      {57604, L"document-save-as"},
      {57607, L"document-print"},
      {57608, L"document-print"},
      {57609, L"document-print-preview"},
      {57634, L"edit-copy"},
      {57635, L"edit-cut"},
      {57637, L"edit-paste"},
      {57643, L"edit-undo"},
      {57664, L"help-about"},
      {57665, L"application-exit"},
      {57667, L"help-browser"},
  }};
  for (const auto& [id, name] : kNames)
    if (id == command) return name;
  return {};
}
