#pragma once
// The private channel over which the main program asks an editor it started to
// save and close: a local socket in the user's private runtime folder, named
// after the editor's process id. The main program connects, sends the request
// line and reads one answer line: "1" when the editor wrote the strategy file
// (read it back), "0" otherwise. Nothing else travels over it; the strategy
// file itself is the exchange.

#include <filesystem>
#include <string_view>

#include <sys/types.h>

inline constexpr std::string_view kCloseRequestLine = "close\n";
inline constexpr std::string_view kCloseAnswerSaved = "1\n";
inline constexpr std::string_view kCloseAnswerNotSaved = "0\n";

// The user's private runtime folder: $XDG_RUNTIME_DIR when it is an absolute
// path, else a "varkel-<uid>" folder in the temporary folder, created with mode
// 0700. Empty when the folder is not a directory owned by the user alone (a
// folder someone else prepared is never used).
std::filesystem::path PrivateRuntimeFolder();

// The socket path of the editor with this process id; empty without a private folder.
std::filesystem::path EditorChannelPath(pid_t editorProcess);

// Asks the editor with this process id to save and close: 1 when it answered
// that it saved the strategy file, 0 when it did not (or closed the connection
// without an answer), -1 when no editor listens for it. Waits for the answer as
// long as the editor's user takes to give it.
int RequestEditorClose(pid_t editorProcess);
