#pragma once
// "Welcome to Quenlor Varkel": the three example projects with what each shows,
// and the program tips, one at random.

#include <string>
#include <vector>

struct WelcomeExample {
  const wchar_t* button;
  const wchar_t* fileName;
  std::wstring explanation;  // shown once the example opened
};

struct WelcomeModel {
  static constexpr const wchar_t* kCaption = L"Welcome to Quenlor Varkel";
  static constexpr const wchar_t* kFlagValue = L"WelcomeDlgFlag";
  static constexpr int kTipCount = 37;

  static const std::vector<WelcomeExample>& Examples();
  static const std::wstring& Tip(int index);
  // "Today's Tip...", an empty line, then the tip.
  static std::wstring TipText(int index);
  // A tip drawn from the calling thread's generator, 0..36 (repeats allowed).
  static std::wstring NextTipText();
  // Where an example lies under the program-files folder: "Quenlor Software",
  // "Quenlor Varkel " with the version's three digits, "Examples", the file.
  static std::wstring ExamplePath(const std::wstring& programFiles, const std::wstring& fileName);
  // The open-file dialog shown when an example does not open.
  static constexpr const wchar_t* kExampleFilter = L"Project Files (*.gpstrat)|*.gpstrat|All Files (*.*)|*.*||";
  static constexpr const wchar_t* kExampleDialogTitle =
      L"Select file from Examples folder in installation folder; typically, Program Files\\Quenlor "
      L"Software\\Quenlor Varkel 2.x\\Examples";
};
