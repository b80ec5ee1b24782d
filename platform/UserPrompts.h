#pragma once
// The engine's ways of reaching the user directly: the message box, the file and
// folder dialogs, help topics and the clipboard. The engine calls these functions;
// the user interface installs the real ones at start-up. Until then (and in tests
// and headless runs) a message box goes to standard error, every dialog is
// cancelled, a help topic is only named on standard error and the clipboard lives
// inside the process.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

// A window of the user interface, opaque to the engine.
using WindowHandle = void*;

// Button sets, icons and button ids of the Windows message box.
inline constexpr int kMbOk = 0;
inline constexpr int kMbOkCancel = 1;
inline constexpr int kMbAbortRetryIgnore = 2;
inline constexpr int kMbYesNoCancel = 3;
inline constexpr int kMbYesNo = 4;
inline constexpr int kMbRetryCancel = 5;
inline constexpr int kMbIconError = 0x10;
inline constexpr int kMbIconQuestion = 0x20;
inline constexpr int kMbIconExclamation = 0x30;
inline constexpr int kMbIconInformation = 0x40;
inline constexpr int kMbUserIcon = 0x80;  // the program's own icon
inline constexpr int kIdOk = 1;
inline constexpr int kIdCancel = 2;
inline constexpr int kIdAbort = 3;
inline constexpr int kIdRetry = 4;
inline constexpr int kIdIgnore = 5;
inline constexpr int kIdYes = 6;
inline constexpr int kIdNo = 7;

// Shows the box and gives the id of the button pressed. `style` is buttons | icon.
using MessageBoxHandler = std::function<int(std::wstring_view caption, std::wstring_view text, int style)>;
// An empty handler restores the headless box.
void SetMessageBoxHandler(MessageBoxHandler handler);

// The message box with the given caption, text, button set and icon; the id of the
// button pressed. Headless: caption and text go to standard error and the answer is
// the box's default button, the first of its set (OK, Abort, Yes or Retry), which is
// what pressing Enter gives on Windows.
int ShowMessageBox(std::wstring_view caption, std::wstring_view text, int buttons, int icon);

// What a file dialog asks for. `filter` pairs descriptions and patterns with "|",
// ending with "||": "Projects (*.gpstrat)|*.gpstrat|All Files (*.*)|*.*||".
struct FileDialogRequest {
  bool open = true;                // false: a save dialog
  bool multiple = false;           // open only: several files may be chosen
  std::wstring title;              // empty: the dialog's own
  std::wstring folder;             // where the dialog starts
  std::wstring fileName;           // the name proposed
  std::wstring defaultExtension;   // without ".", added to a typed name that has none
  std::wstring filter;
  std::size_t selectedFilter = 0;  // the pair of `filter` the dialog starts on, from 0
};
// The chosen paths, none when the user cancelled.
using FileDialogHandler = std::function<std::vector<std::wstring>(const FileDialogRequest& request)>;
void SetFileDialogHandler(FileDialogHandler handler);
std::vector<std::wstring> ShowFileDialog(const FileDialogRequest& request);

// The chosen folder, empty when the user cancelled.
using FolderDialogHandler = std::function<std::wstring(std::wstring_view title, std::wstring_view folder)>;
void SetFolderDialogHandler(FolderDialogHandler handler);
std::wstring ShowFolderDialog(std::wstring_view title, std::wstring_view folder);

// Opens a help topic by its file name ("Settings_StressTest.htm").
void SetHelpTopicHandler(std::function<void(std::wstring_view topic)> handler);
void OpenHelpTopic(std::wstring_view topic);

// The system clipboard, as the user interface provides it.
class Clipboard {
 public:
  virtual ~Clipboard() = default;
  virtual bool Open(WindowHandle owner) = 0;
  virtual bool Empty() = 0;
  // Puts single-byte text (CF_TEXT) on the clipboard; `block` ends with its zero byte.
  virtual bool SetText(std::string block) = 0;
  virtual void Close() = 0;
  // A block of one of the program's private formats (numbered from 512), put
  // beside the text between Open and Close; false when the clipboard refuses it.
  virtual bool SetData(std::uint32_t /*format*/, std::string /*block*/) { return false; }
  // The block of a private format, as long as the clipboard holds it; false
  // when there is none.
  virtual bool GetData(std::uint32_t /*format*/, std::string& /*block*/) { return false; }
};

// The clipboard used from now on (the caller keeps it alive); null restores the
// clipboard inside the process.
void SetClipboard(Clipboard* clipboard);
// What the clipboard inside the process holds, its ending zero byte included.
std::string InProcessClipboardBytes();
// The clipboard now in use: the user interface's, or the one inside the process.
Clipboard& CurrentClipboard();

// Receives the texts meant for the main window's Messages pane (its private message
// 32771). Without one, such texts go nowhere.
void SetMainWindowTextHandler(std::function<void(std::wstring_view text)> handler);
// Hands a text to that handler.
void SendTextToMainWindow(std::wstring_view text);

// Puts the bytes (ending with their zero byte) on the clipboard and reports
// nothing; false when the clipboard could not be opened, emptied or given them.
// The clipboard is closed again on every path after it was opened.
bool PutBytesOnClipboard(WindowHandle owner, std::string block);

// Narrows the text to one byte per character (the low byte), puts it on the
// clipboard and reports the outcome to the main window: "Data copied to clipboard."
// or the failure.
void CopyTextToClipboard(WindowHandle owner, std::wstring_view text);

}  // namespace platform
