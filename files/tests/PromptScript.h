#pragma once
// What the file tests share: answering the dialogs and message boxes, reading a
// file whole and taking the posted messages.

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "core/OutputMessages.h"
#include "platform/UserPrompts.h"

namespace files_test {

inline std::string ReadFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

inline std::vector<std::wstring> DrainMessages() {
  std::vector<std::wstring> texts;
  DrainOutputMessages([&](const std::wstring& text) { texts.push_back(text); });
  return texts;
}

// Answers the dialogs and boxes of one test and restores the headless ones after.
// Each dialog takes the next of `dialogAnswers` while there are some left, then
// `dialogAnswer`.
class PromptScript {
 public:
  std::vector<std::wstring> dialogAnswer;
  std::vector<std::vector<std::wstring>> dialogAnswers;
  int boxAnswer = platform::kIdYes;
  std::vector<std::wstring> questions;
  std::vector<std::wstring> captions;
  std::vector<int> styles;
  std::vector<platform::FileDialogRequest> requests;

  PromptScript() {
    platform::SetFileDialogHandler([this](const platform::FileDialogRequest& r) {
      requests.push_back(r);
      if (next_ < dialogAnswers.size()) return dialogAnswers[next_++];
      return dialogAnswer;
    });
    platform::SetMessageBoxHandler([this](std::wstring_view caption, std::wstring_view text, int style) {
      captions.emplace_back(caption);
      questions.emplace_back(text);
      styles.push_back(style);
      return boxAnswer;
    });
  }
  ~PromptScript() {
    platform::SetFileDialogHandler({});
    platform::SetMessageBoxHandler({});
  }
  PromptScript(const PromptScript&) = delete;
  PromptScript& operator=(const PromptScript&) = delete;

 private:
  std::size_t next_ = 0;
};

}  // namespace files_test
