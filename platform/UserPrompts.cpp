/*
 * Passes message boxes, dialogs, help topics and main-window texts to installed handlers, and
 * clipboard data to a replaceable Clipboard. Without a handler, message boxes and help topics go
 * to stderr, dialogs return empty results and main-window texts are dropped. Handlers are copied
 * under hooksMutex but run after it is released, so a handler may call back into these functions
 * without deadlock.
 */
#include "platform/UserPrompts.h"

#include <cstdio>
#include <map>
#include <mutex>

#include "platform/WideString.h"

namespace platform {
namespace {

// Clipboard kept in memory. Text and numbered formats are stored apart, so GetData does not see
// what SetText stored. Open and Close do nothing, and the mutex covers single calls, not a whole
// sequence from Open to Close.
class InProcessClipboard : public Clipboard {
 public:
  bool Open(WindowHandle) override { return true; }
  bool Empty() override {
    std::lock_guard lock(mutex_);
    bytes_.clear();
    blocks_.clear();
    return true;
  }
  bool SetData(std::uint32_t format, std::string block) override {
    std::lock_guard lock(mutex_);
    blocks_[format] = std::move(block);
    return true;
  }
  bool GetData(std::uint32_t format, std::string& block) override {
    std::lock_guard lock(mutex_);
    const auto it = blocks_.find(format);
    // The caller's block is left unchanged when the format is absent.
    if (it == blocks_.end()) return false;
    block = it->second;
    return true;
  }
  bool SetText(std::string block) override {
    std::lock_guard lock(mutex_);
    bytes_ = std::move(block);
    return true;
  }
  void Close() override {}
  std::string Bytes() {
    std::lock_guard lock(mutex_);
    return bytes_;
  }

 private:
  std::mutex mutex_;
  std::string bytes_;
  std::map<std::uint32_t, std::string> blocks_;
};

std::mutex hooksMutex;
MessageBoxHandler messageBoxHandler;
std::function<void(std::wstring_view)> mainWindowTextHandler;
FileDialogHandler fileDialogHandler;
FolderDialogHandler folderDialogHandler;
std::function<void(std::wstring_view)> helpTopicHandler;
InProcessClipboard inProcessClipboard;
// Never null, because SetClipboard turns null into the in-process clipboard; the users dereference
// it without a test.
Clipboard* clipboard = &inProcessClipboard;

int DefaultButton(int buttons) {
  // The button set is in the low four bits, so other flags combined with it do not disturb the
  // choice. Unlisted sets answer OK.
  switch (buttons & 0xF) {
    case kMbAbortRetryIgnore: return kIdAbort;
    case kMbYesNoCancel:
    case kMbYesNo: return kIdYes;
    case kMbRetryCancel: return kIdRetry;
    default: return kIdOk;
  }
}

void ReportToMainWindow(std::wstring_view text) {
  std::function<void(std::wstring_view)> handler;
  {
    std::lock_guard lock(hooksMutex);
    handler = mainWindowTextHandler;
  }
  if (handler) handler(text);
}

}  // namespace

void SetMessageBoxHandler(MessageBoxHandler handler) {
  std::lock_guard lock(hooksMutex);
  messageBoxHandler = std::move(handler);
}

int ShowMessageBox(std::wstring_view caption, std::wstring_view text, int buttons, int icon) {
  MessageBoxHandler handler;
  {
    std::lock_guard lock(hooksMutex);
    handler = messageBoxHandler;
  }
  // The handler gets the button set and the icon merged into one flag value.
  if (handler) return handler(caption, text, buttons | icon);
  std::fprintf(stderr, "%s: %s\n", ToUtf8(caption).c_str(), ToUtf8(text).c_str());
  // With nobody to ask, the caller goes on as if this button had been pressed; a yes/no question
  // is answered Yes.
  return DefaultButton(buttons);
}

void SetFileDialogHandler(FileDialogHandler handler) {
  std::lock_guard lock(hooksMutex);
  fileDialogHandler = std::move(handler);
}

std::vector<std::wstring> ShowFileDialog(const FileDialogRequest& request) {
  FileDialogHandler handler;
  {
    std::lock_guard lock(hooksMutex);
    handler = fileDialogHandler;
  }
  return handler ? handler(request) : std::vector<std::wstring>{};
}

void SetFolderDialogHandler(FolderDialogHandler handler) {
  std::lock_guard lock(hooksMutex);
  folderDialogHandler = std::move(handler);
}

std::wstring ShowFolderDialog(std::wstring_view title, std::wstring_view folder) {
  FolderDialogHandler handler;
  {
    std::lock_guard lock(hooksMutex);
    handler = folderDialogHandler;
  }
  return handler ? handler(title, folder) : std::wstring{};
}

void SetHelpTopicHandler(std::function<void(std::wstring_view topic)> handler) {
  std::lock_guard lock(hooksMutex);
  helpTopicHandler = std::move(handler);
}

void OpenHelpTopic(std::wstring_view topic) {
  std::function<void(std::wstring_view)> handler;
  {
    std::lock_guard lock(hooksMutex);
    handler = helpTopicHandler;
  }
  if (handler) {
    handler(topic);
    return;
  }
  std::fprintf(stderr, "Help topic: %s\n", ToUtf8(topic).c_str());
}

// The replacement is not owned. It must outlive its use here, including calls that fetched the
// pointer before it was exchanged.
void SetClipboard(Clipboard* replacement) {
  std::lock_guard lock(hooksMutex);
  clipboard = replacement != nullptr ? replacement : &inProcessClipboard;
}

std::string InProcessClipboardBytes() { return inProcessClipboard.Bytes(); }

Clipboard& CurrentClipboard() {
  std::lock_guard lock(hooksMutex);
  // The lock protects the pointer, not the use of the returned object.
  return *clipboard;
}

void SetMainWindowTextHandler(std::function<void(std::wstring_view text)> handler) {
  std::lock_guard lock(hooksMutex);
  mainWindowTextHandler = std::move(handler);
}

void SendTextToMainWindow(std::wstring_view text) { ReportToMainWindow(text); }

bool PutBytesOnClipboard(WindowHandle owner, std::string block) {
  Clipboard* board;
  {
    std::lock_guard lock(hooksMutex);
    board = clipboard;
  }
  if (!board->Open(owner)) return false;
  // If Empty fails, SetText is not tried, and Close still runs because the clipboard was opened.
  // The block goes in as given, with no terminator added.
  const bool taken = board->Empty() && board->SetText(std::move(block));
  board->Close();
  return taken;
}

void CopyTextToClipboard(WindowHandle owner, std::wstring_view text) {
  std::string block;
  block.reserve(text.size() + 1);
  // One byte per character, its low eight bits: U+00E9 becomes E9. The terminating zero appended
  // afterwards is the extra byte reserved above.
  for (wchar_t c : text) block.push_back(static_cast<char>(c & 0xFF));
  block.push_back('\0');

  Clipboard* board;
  {
    std::lock_guard lock(hooksMutex);
    board = clipboard;
  }
  if (!board->Open(owner)) {
    ReportToMainWindow(L"Problem copying data to clipboard. Clipboard could not be opened.");
    return;
  }
  if (!board->Empty()) {
    // Closed before reporting, so a main-window handler that uses the clipboard does not find it
    // still open.
    board->Close();
    ReportToMainWindow(L"Problem copying data to clipboard. Existing clipboard could not be emptied.");
    return;
  }
  const bool taken = board->SetText(std::move(block));
  board->Close();
  // Success is reported as well, so each path through this function sends exactly one message.
  ReportToMainWindow(taken ? L"Data copied to clipboard." : L"Problem copying data to clipboard.");
}

}  // namespace platform
