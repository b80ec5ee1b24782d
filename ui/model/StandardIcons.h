#pragma once
// The freedesktop icon names of the commands both programs share with every
// desktop program (the framework's own command ids: new, open, save, print,
// copy, about, help, exit and the like). Empty for any other command.

#include <string_view>

std::wstring_view StandardIconName(int command);
