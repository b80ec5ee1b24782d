// The strategy file: file version, program version, the genome record, (up to
// 14000) separate settings and markets records, the statements and the four
// condition numbers.

#include <exception>
#include <new>
#include <string>

#include "core/SizeForLoad.h"
#include "data/GPMarkets.h"
#include "data/GPSettings.h"
#include "files/GPCodeDoc.h"
#include "genome/RuleTreeArchive.h"
#include "platform/Archive.h"

using platform::Archive;
using platform::ArchiveException;

namespace {

// The shortest statement record: kind, two operands, absValue, an empty text,
// the shortest node record and the operator's return type.
constexpr std::size_t kMinStatementRecordBytes = 4 + 2 * kStmtSpecsRecordBytes + 4 + 1 + kMinNodeRecordBytes + 4;

std::wstring ProblemText(const std::wstring& file) {
  return L"Problem reading .gpcode file (" + file + L"). Check file for possible errors.";
}

std::wstring NotReadText(const std::wstring& file) {
  return L"Data not read from .gpcode file (" + file + L"). Incompatible file or version.";
}

// What a load reads, kept apart until the whole file has been read.
struct LoadedStrategy {
  QWGenome genome;
  StatementList statements;
  std::int32_t conds[4] = {0, 0, 0, 0};
};

void ReadGenome(Archive& ar, LoadedStrategy& loaded, std::int32_t fileVersion) {
  loaded.genome.Serialize(ar);
  if (fileVersion > kGPCodeSeparateSettings) return;
  GPSettings settings;
  settings.Serialize(ar);
  GPMarkets markets;
  GPArray<std::wstring> folders;
  markets.SerializeMarkets(ar, folders);
  loaded.genome.BuildSettings = settings;
  loaded.genome.CodeSettings = settings;
  loaded.genome.BuildMarkets = markets;
  loaded.genome.EvalMarkets = markets;
}

void ReadStatements(Archive& ar, LoadedStrategy& loaded) {
  const std::int32_t n = ar.ReadCount(kMinStatementRecordBytes);
  SizeForLoad(ar, loaded.statements, n, "statements");
  for (std::int32_t row = 0; row < n; ++row) {
    loaded.statements[row].Serialize(ar);
    // Following a reference to the statement itself or a later one would never end.
    if (!ReferencesPointBack(loaded.statements[row], row))
      ar.Fail(ArchiveException::Cause::BadData, "a statement refers to itself or to a later one");
  }
  for (std::int32_t& cond : loaded.conds) cond = ar.ReadInt32();
}

}  // namespace

GPCodeDoc::GPCodeDoc(std::int32_t ownVersion) : programVersion(ownVersion), ownVersion_(ownVersion) {}

void GPCodeDoc::Serialize(Archive& ar) {
  if (ar.IsStoring()) {
    fileVersion = kGPCodeFileVersion;
    programVersion = ownVersion_;
    ar.SetSchema(programVersion);
    ar << fileVersion << programVersion;
    if (labelCodeByBuildSettings) genome.CodeTextType = genome.BuildSettings.CodeType;
    if (genome.BuildMarkets.GetNumMarkets() > 0)
      genome.PriceBandSize = genome.BuildMarkets.GetMarket(0).symbol.PriceBandSize;
    genome.Serialize(ar);
    ar.SetSchema(programVersion);
    ar << statements.count;
    for (CodeLogic& statement : statements) statement.Serialize(ar);
    ar << longEntryCond << shortEntryCond << longExitCond << shortExitCond;
    return;
  }

  errorText.clear();
  std::int32_t readFileVersion = 0;
  std::int32_t readProgramVersion = 0;
  try {
    ar >> readFileVersion >> readProgramVersion;
  } catch (const ArchiveException&) {
    errorText = ProblemText(ar.FileName());
    return;
  }
  if (readFileVersion < kOldestGPCodeFileVersion || readFileVersion > kGPCodeFileVersion) {
    errorText = L".gpcode file version not read or bad version number.\n";
    ar.Fail(ArchiveException::Cause::BadSchema, "strategy file version " + std::to_string(readFileVersion));
  }
  ar.SetSchema(readProgramVersion);

  // Everything is read apart first, so that a damaged file leaves the open
  // document as it was.
  LoadedStrategy loaded;
  try {
    ReadGenome(ar, loaded, readFileVersion);
    ar.SetSchema(readProgramVersion);
    ReadStatements(ar, loaded);
  } catch (const ArchiveException& error) {
    const bool systemFailure = error.cause() == ArchiveException::Cause::OpenFailed ||
                               error.cause() == ArchiveException::Cause::ReadFailed;
    errorText = systemFailure ? NotReadText(ar.FileName()) : ProblemText(ar.FileName());
    return;
  } catch (const std::exception&) {
    errorText = ProblemText(ar.FileName());
    return;
  }
  fileVersion = readFileVersion;
  programVersion = readProgramVersion;
  genome = loaded.genome;
  statements = std::move(loaded.statements);
  longEntryCond = loaded.conds[0];
  shortEntryCond = loaded.conds[1];
  longExitCond = loaded.conds[2];
  shortExitCond = loaded.conds[3];
}
