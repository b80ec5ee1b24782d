#include "editor/windows/tabs/EditorTab.h"

// The signals of EditorTab are generated beside this file.
