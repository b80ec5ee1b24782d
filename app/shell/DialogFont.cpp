/*
 * Gives dialogs one common face and size in place of their designed font.
 */
#include "app/shell/DialogFont.h"

#include <cwctype>

#include "core/SharedGlobals.h"

void DialogFontManager::SetFont(std::wstring_view face, int pointSize) {
  std::size_t first = 0;
  std::size_t last = face.size();
  while (first < last && std::iswspace(face[first])) ++first;
  while (last > first && std::iswspace(face[last - 1])) --last;
  face_ = std::wstring(face.substr(first, last - first));
  pointSize_ = pointSize;
}

DialogFontSpec DialogFontManager::FontFor(const DialogFontSpec& designed) {
  if (face_.empty() || designed.face.empty()) return designed;
  if (pointSize_ == 0) {
    if (designed.pointSize == 0) return designed;
    // The first sized dialog decides: designed at 9 points it fixes 9, and a later one designed at
    // 8 also gets 9.
    pointSize_ = designed.pointSize;
  }
  return {face_, pointSize_};
}

DialogFontManager& ProgramDialogFonts() {
  // The interface font is read once, on the first call; a later change has to go through SetFont.
  static DialogFontManager manager = [] {
    DialogFontManager m;
    m.SetFont(UIFontFace, UIFontSize);
    return m;
  }();
  return manager;
}
