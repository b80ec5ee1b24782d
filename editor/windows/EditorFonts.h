#pragma once
// The editor's fonts, all of face "Helvetica": the window font by pixel height
// (12 for texts, 15 for large headings) scaled for the screen, and the point
// sizes the Orders and Options tabs and the order dialogs are drawn in.

#include <QFont>

QFont WindowFont(int height, QFont::Weight weight);
QFont HelveticaPoints(int points, QFont::Weight weight);
