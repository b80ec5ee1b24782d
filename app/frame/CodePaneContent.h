#pragma once
// What the Strategy Code pane shows: the selected strategy's code with the
// spans to colour by its code type, and the captions of the panes that show
// the selected strategy ("Strategy Code (12)").

#include <cstdint>
#include <string>
#include <vector>

#include "ui/model/CodeColouring.h"

class CVarkelDoc;

struct CodePaneContent {
  std::wstring text;  // "\n" line breaks; empty without a project or a valid selection
  std::int32_t codeType = 10;
  std::vector<CodeSpan> spans;
};

// Reads the selected strategy under the project's results lock.
CodePaneContent CodePaneContentOf(CVarkelDoc* project);

// A pane's caption: the name, and " (%d)" with the selected member's strategy
// number when there is one.
std::wstring SelectedStrategyCaption(const std::wstring& name, CVarkelDoc* project);
