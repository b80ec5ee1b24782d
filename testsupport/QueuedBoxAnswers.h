#pragma once
// Answers the message boxes of one test from a queue, OK once it is empty, and
// keeps "caption|text" of every box asked; the headless box comes back after.

#include <deque>
#include <string>
#include <string_view>
#include <vector>

#include "platform/UserPrompts.h"

class QueuedBoxAnswers {
 public:
  QueuedBoxAnswers() {
    platform::SetMessageBoxHandler([this](std::wstring_view caption, std::wstring_view text, int) {
      asked.push_back(std::wstring(caption) + L"|" + std::wstring(text));
      if (answers.empty()) return platform::kIdOk;
      const int answer = answers.front();
      answers.pop_front();
      return answer;
    });
  }
  ~QueuedBoxAnswers() { platform::SetMessageBoxHandler(nullptr); }
  QueuedBoxAnswers(const QueuedBoxAnswers&) = delete;
  QueuedBoxAnswers& operator=(const QueuedBoxAnswers&) = delete;

  std::vector<std::wstring> asked;
  std::deque<int> answers;
};
