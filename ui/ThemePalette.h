#pragma once
// A visual theme's look as a Qt palette.

#include <QPalette>

#include "ui/model/VisualThemes.h"

QColor ToQColor(Colour colour);
QPalette MakeQtPalette(const ThemeLook& look);
