#pragma once
// A walk through every window of the strategy editor, as a user reaches each
// one, at the size it opens at: the screenshot program renders each window it
// is shown, and the windows' tests check that none cuts its texts short.

#include "ui/tour/WindowTour.h"

class EditorFrame;

// Visits the editor's window with each tab and each order page in front, and
// the dialogs that the tabs open (markets, indicator inputs, a constant, the
// stop and target details, the inputs of an order's price) and the About box;
// each dialog is closed with Cancel, which leaves the strategy as it was.
void TourEditor(EditorFrame& frame, const ui::TourVisit& visit);
