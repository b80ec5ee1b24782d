#pragma once
// The private channel over which the main program asks an editor it started to
// save and close, or to come to the front: a local socket in the user's private
// runtime folder, named after the editor's process id. The main program
// connects, sends the request line and reads one answer line. To the close
// request: "1" when the editor wrote the strategy file (read it back), "0"
// otherwise; to the raise request: "1" once its window is in front. Nothing else
// travels over it; the strategy file itself is the exchange.

#include <filesystem>
#include <string_view>

#include <sys/types.h>

inline constexpr std::string_view kCloseRequestLine = "close\n";
inline constexpr std::string_view kCloseAnswerSaved = "1\n";
inline constexpr std::string_view kCloseAnswerNotSaved = "0\n";
inline constexpr std::string_view kRaiseRequestLine = "raise\n";
inline constexpr std::string_view kRaiseAnswer = "1\n";

// The user's private runtime folder: $XDG_RUNTIME_DIR when it is an absolute
// path, else a "varkel-<uid>" folder in the temporary folder, created with mode
// 0700. Empty when the folder is not a directory owned by the user alone (a
// folder someone else prepared is never used).
std::filesystem::path PrivateRuntimeFolder();

// The socket path of the editor with this process id; empty without a private folder.
std::filesystem::path EditorChannelPath(pid_t editorProcess);

// What an editor made of the close request.
inline constexpr int kEditorNotListening = -1;  // no editor listens for it
inline constexpr int kEditorNotSaved = 0;       // answered "not saved", or hung up without an answer
inline constexpr int kEditorSaved = 1;          // wrote the strategy file: read it back
inline constexpr int kEditorNoAnswer = 2;       // still asking its user when the wait ran out

// How long the main program waits for an editor's answer: its user is asked
// whether to save, but a hung editor must not hold the main program for good.
inline constexpr int kEditorAnswerWaitMs = 60000;

// Asks the editor with this process id to save and close and waits at most
// `answerWaitMs` for the answer (one of the values above).
int RequestEditorClose(pid_t editorProcess, int answerWaitMs = kEditorAnswerWaitMs);

// How long the main program waits for an editor to bring its window forward.
inline constexpr int kEditorRaiseWaitMs = 2000;

// Asks the editor with this process id to bring its window to the front; true
// when it answered that it did.
bool RequestEditorRaise(pid_t editorProcess, int answerWaitMs = kEditorRaiseWaitMs);
