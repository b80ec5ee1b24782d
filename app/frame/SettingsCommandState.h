#pragma once
// When the main window's settings dialogs, its Welcome and network windows and
// its deep-network runs can be used.

class CVarkelDoc;
struct FrameRunState;
struct FrameView;

// The project's part of the view these commands look at.
void FillSettingsView(FrameView& view, CVarkelDoc& project);

bool IsSettingsStateCommand(int command);
bool SettingsCommandEnabled(int command, const FrameView& view, const FrameRunState& runs);
