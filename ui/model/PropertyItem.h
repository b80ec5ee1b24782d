#pragma once
// One row of a property list as a window's model describes it: name, value
// text, what edits it and the help text shown under the list. The property
// list widget shows rows of this kind and reports each edit by the row's id.

#include <string>
#include <vector>

namespace ui {

struct PropertyItem {
  enum class Editor {
    Text,      // any text
    Options,   // one of `options`
    File,      // a text with a "..." button that picks a file
    ReadOnly,  // shown only
    Integer,
    Real,
    Time,      // hours and minutes, value "HH:MM"
  };
  int id = 0;  // the row's data id; several rows may share one (read-only ones)
  std::wstring name;
  std::wstring value;
  Editor editor = Editor::Text;
  std::vector<std::wstring> options;
  std::wstring description;
};

}  // namespace ui
