#pragma once
// Shows strategy code in a read-only text control with its colour spans, keeping
// the first visible line where it was.

#include <QString>
#include <vector>

#include "ui/model/CodeColouring.h"

class QTextEdit;

namespace ui {

// `text` is shown with line breaks as "\n" only; the spans count positions in it.
void ShowColouredCode(QTextEdit& edit, const std::wstring& text, const std::vector<CodeSpan>& spans,
                      const CodeColours& colours);

}  // namespace ui
