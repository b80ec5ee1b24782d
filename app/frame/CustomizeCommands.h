#pragma once
// The main window's commands as its Customize dialog lists them.

#include <string>

#include "ui/model/RibbonCustomize.h"

const CommandCatalogue& MainCommandCatalogue();
// The name a command is listed by: its tooltip title, else its text without key tips.
std::wstring CommandName(int id);
