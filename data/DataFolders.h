#pragma once
// Data files are named by their bare file name and found through the list of
// data folders (DataFolderList), which the main window keeps in the settings.
// Paths are split into folder and name as DataFileAccess.h says.

#include <functional>
#include <string>

#include "core/GPArray.h"

// True when the file exists: at `path` as given, else as the bare name in the
// first folder of the list that holds it (then `path` becomes that file's path).
// A file not found leaves `path` unchanged.
bool FindDataFile(std::wstring& path, const GPArray<std::wstring>& folders);

// Returns the bare file name and adds the path's folder to the list when no
// entry equals it exactly; an addition asks the main window to save the list.
std::wstring AddDataFolder(const std::wstring& path, GPArray<std::wstring>& folders);

// The main window answers by saving DataFolderList; without a window nothing happens.
// Set and called on the user-interface thread.
void SetSaveDataFoldersHandler(std::function<void()> handler);
void RequestSaveDataFolders();
