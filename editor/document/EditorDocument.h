#pragma once
// The editor's document: one strategy file (.gpcode) with what the editor adds
// to it: the reset values it writes, the sequence that readies a new or opened
// strategy (descriptors, statement texts, fresh code, the code-type check), the
// Code Type choice, and the modified flag and title the windows show.

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "files/GPCodeDoc.h"

// The editor's own version: 1.5.0.0, and "150" in its settings section.
inline constexpr std::int32_t kEditorVersion = 15000;
// The title of a strategy without a file.
inline constexpr const wchar_t* kDefaultDocumentTitle = L"Strategy";

// What opening a file came to.
enum class OpenOutcome {
  kOpened,   // read whole (or an empty file: the reset strategy under its name)
  kDamaged,  // read only partly: the reset strategy under the file's name, with the reason
  kRefused,  // not a strategy file this editor reads: a new strategy instead
};

class EditorDocument {
 public:
  EditorDocument();

  GPCodeDoc doc;
  bool modified = false;
  std::wstring title = kDefaultDocumentTitle;
  // 1 when the opened strategy brought a network for the entry conditions of its
  // code settings that the Options tab keeps rather than creates anew.
  std::int32_t networkFromFile = 0;
  // Set by an open that read the file only partly: saving over that file then
  // needs the user's yes, so that a damaged file is not replaced unasked.
  bool damagedFile = false;

  const std::wstring& path() const { return doc.pathName; }
  std::int32_t codeType() const { return doc.genome.CodeSettings.CodeType; }
  // The code type the code text was written for: it enables the exports and
  // decides the colouring.
  std::int32_t codeTextType() const { return doc.genome.CodeTextType; }

  // The reset strategy, before every new or opened one.
  void Reset();
  // A new strategy, readied; the check's findings.
  std::vector<std::wstring> NewStrategy();
  // Opens a file and readies what was read; the findings of the check go to
  // `findings`, the reason of a damaged or refused file to `error`.
  OpenOutcome Open(const std::filesystem::path& file, std::vector<std::wstring>& findings, std::wstring& error);
  // Writes the strategy to the file (replacing it only once everything is
  // written); false with the reason when it could not.
  bool Save(const std::filesystem::path& file, std::wstring& error);

  // Every statement's text in the code settings' language.
  void UpdateStatementTexts();
  // New code for the strategy as it stands, then the check; marks the document
  // modified when the code changed. The findings.
  std::vector<std::wstring> Regenerate();
  // The Code Type command for a gallery item: a new type is stored, its
  // descriptors and texts made, the document marked modified; then Regenerate.
  // Nothing (no findings, false) for an item outside the table.
  bool ChooseCodeType(std::int32_t galleryItem, std::vector<std::wstring>& findings);

 private:
  std::vector<std::wstring> Ready(bool opened, const std::wstring& path);
};

// The file name part of a path (after the last "/"), the whole path without one.
std::wstring FileNamePart(const std::wstring& path);
// The folder part (before the last "/"), empty without one.
std::wstring FolderPart(const std::wstring& path);
