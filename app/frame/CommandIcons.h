#pragma once
// The freedesktop icon names of the main program's commands that mean what a
// desktop's pictures mean (start, pause, stop, copy, settings, close and the
// like). The rest keep the ribbon's lettered squares.

#include <string_view>

std::wstring_view CommandIconName(int command);
