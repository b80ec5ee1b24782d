#pragma once
// The user's folders, as the Windows shell gives them, for the Linux desktop.
// Folders are returned without a trailing separator.

#include <string>

namespace platform {

// $HOME, else the home folder of the user's account.
std::wstring HomeFolder();
// $XDG_CONFIG_HOME when it is an absolute path, else ~/.config.
std::wstring ConfigFolder();

// XDG_DOCUMENTS_DIR of $XDG_CONFIG_HOME/user-dirs.dirs when set there,
// else ~/Documents when it exists, else the home folder.
std::wstring DocumentsFolder();
// $XDG_DATA_HOME when it is an absolute path, else ~/.local/share.
std::wstring AppDataFolder();
// $TMPDIR or /tmp.
std::wstring TempFolder();

// Replaces the documents and application-data folders (tests); empty texts restore them.
void SetUserFoldersOverride(std::wstring documents, std::wstring appData);

}  // namespace platform
