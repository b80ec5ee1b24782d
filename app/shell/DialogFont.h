#pragma once
// One face and size for every dialog: the manager sees each dialog's designed font
// before the dialog is built and gives it the interface font instead.

#include <cstdint>
#include <string>
#include <string_view>

struct DialogFontSpec {
  std::wstring face;   // empty: the dialog names no font
  int pointSize = 0;
};

class DialogFontManager {
 public:
  // The face with surrounding white space removed.
  void SetFont(std::wstring_view face, int pointSize);
  const std::wstring& Face() const { return face_; }
  int PointSize() const { return pointSize_; }

  // The font a dialog designed with `designed` is built with. A manager without a
  // face, or a dialog without a font, keeps the design. A manager size of 0 takes
  // the dialog's size and keeps it for all later dialogs; when that is 0 too the
  // design stays.
  DialogFontSpec FontFor(const DialogFontSpec& designed);

 private:
  std::wstring face_;
  int pointSize_ = 0;
};

// The program's one manager, made with the interface font (UIFontFace, UIFontSize).
DialogFontManager& ProgramDialogFonts();
