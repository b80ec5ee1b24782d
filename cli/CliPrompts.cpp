/*
 * Answers message boxes without a user: prints the text as an error, then picks the button that
 * carries on until the same question has come too often in a row. The last question and its count
 * are shared between calls, so promptMutex covers both.
 */
#include "cli/CliPrompts.h"

#include <atomic>
#include <mutex>
#include <string>

#include "cli/Cli.h"
#include "platform/UserPrompts.h"

namespace {

constexpr int kRetries = 3;

std::mutex promptMutex;
std::wstring lastQuestion;
int timesAsked = 0;

int Answer(std::wstring_view caption, std::wstring_view text, int style) {
  (void)caption;
  std::lock_guard<std::mutex> lock(promptMutex);
  PrintError(std::wstring(text));
  if (text != lastQuestion) {
    lastQuestion = text;
    timesAsked = 0;
  }
  const int buttons = style & 0x0F;
  // Three calls in a row get the retry answer; the fourth gets the refusal and resets the count,
  // so a fifth starts over.
  const bool retry = ++timesAsked <= kRetries;
  if (!retry) timesAsked = 0;
  switch (buttons) {
    case platform::kMbYesNo:
    case platform::kMbYesNoCancel: return retry ? platform::kIdYes : platform::kIdNo;
    case platform::kMbRetryCancel: return retry ? platform::kIdRetry : platform::kIdCancel;
    case platform::kMbAbortRetryIgnore: return retry ? platform::kIdRetry : platform::kIdIgnore;
    case platform::kMbOkCancel: return retry ? platform::kIdOk : platform::kIdCancel;
    default: return platform::kIdOk;
  }
}

}  // namespace

void InstallCliPrompts() { platform::SetMessageBoxHandler(Answer); }
