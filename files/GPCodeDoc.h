#pragma once
// One strategy outside a project: the content of a strategy file (.gpcode), the
// only file the main program and the editor program exchange. It holds the
// genome, the genome's rule trees as a statement list, and for each rule tree
// the number of the condition statement it equals (0: none).

#include <cstdint>
#include <string>

#include "files/CodeLogic.h"
#include "genome/QWGenome.h"
#include "platform/Serializable.h"

class GPSettings;

// The strategy-file layout written now, and the oldest one read.
inline constexpr std::int32_t kGPCodeFileVersion = 15000;
inline constexpr std::int32_t kOldestGPCodeFileVersion = 10000;
// Up to this layout the file held separate settings and markets records.
inline constexpr std::int32_t kGPCodeSeparateSettings = 14000;
// The editor program's version, written in the files it saves.
inline constexpr std::int32_t kEditorProgramVersion = 50000;

class GPCodeDoc : public platform::Serializable {
 public:
  std::int32_t fileVersion = kGPCodeFileVersion;
  std::int32_t programVersion;  // of the program that wrote the file; the schema of the genome and statements
  QWGenome genome;
  StatementList statements;
  std::int32_t longEntryCond = 0;
  std::int32_t shortEntryCond = 0;
  std::int32_t longExitCond = 0;
  std::int32_t shortExitCond = 0;
  std::wstring errorText;  // why the last load failed; empty after a good one
  std::wstring pathName;   // the document's file, handed to the code writer
  // Storing labels the code text with the build settings' code type, as the main
  // program writes it. The editor program turns this off: its code text was
  // written for the code settings, and keeps the type of its last generation.
  bool labelCodeByBuildSettings = true;

  // `ownVersion` is the version of the program holding the document, written
  // into the files it stores (the main program's, or kEditorProgramVersion).
  explicit GPCodeDoc(std::int32_t ownVersion = kProgramVersion);

  // Stores the current layout. Loading reads every layout from 10000 to 15000
  // written by either program: a failure sets errorText and returns, leaving the
  // document as it was; a file version outside that range also raises
  // ArchiveException (BadSchema) after setting errorText.
  void Serialize(platform::Archive& archive) override;
  const char* ClassName() const override { return "GPCodeDoc"; }

  // Rebuilds the node-descriptor table for this strategy under `settings` and
  // points the genome's nodes and the statements' operators at it.
  void RebuildNodeDescriptors(const GPSettings& settings);

  // Writes the genome's strategy code for the code type of its code settings
  // into its code text (whatever code type the table was built for), after
  // pointing the genome's nodes at the table's descriptors. NinjaScript class names come from `fileName`; the code writer is
  // given `projectPath`, or the document's path when that is empty.
  void GenerateCode(const std::wstring& fileName, const std::wstring& projectPath = {});

  // Sets the four condition numbers from the genome's rule trees of the sides
  // in use and the statements.
  void LocateTreeConditions();

 private:
  std::int32_t ownVersion_;
};
