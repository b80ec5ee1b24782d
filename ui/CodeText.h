#pragma once
// Shows strategy code in a read-only text control with its colour spans, keeping
// the first visible line where it was.

#include <QString>
#include <vector>

#include "ui/model/CodeColouring.h"

class QTextEdit;

namespace ui {

// Makes `edit` a code view: read-only plain text, no wrapping, the fixed-pitch
// code font at 12 pixels scaled for the screen, paragraphs 200 twips (10 pixels
// at 96 dpi) from the edge.
void PrepareCodeText(QTextEdit& edit);

// `text` is shown with line breaks as "\n" only; the spans count positions in it.
void ShowColouredCode(QTextEdit& edit, const std::wstring& text, const std::vector<CodeSpan>& spans,
                      const CodeColours& colours);

}  // namespace ui
