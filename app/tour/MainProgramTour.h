#pragma once
// A walk through every window of the main program, as a user reaches each one,
// at the size it opens at: the screenshot program renders each window it is
// shown, and the windows' tests check that none cuts its texts short.

#include <filesystem>

#include "ui/tour/WindowTour.h"

class MainFrame;

// Opens a project on `prices` in `frame`, with chart records of its market, and
// builds it for two generations so that the panes have strategies, trades and
// reports to show; false when the project or the build fails.
bool OpenBuiltSampleProject(MainFrame& frame, const std::filesystem::path& folder, const std::filesystem::path& prices);

// Visits the main window, each docking pane in front of its tab group, the
// ribbon's settings pop-ups, the modal dialogs of the commands with the dialogs
// they open, and the modeless windows; each is closed again after its visit.
void TourMainProgram(MainFrame& frame, const ui::TourVisit& visit);
