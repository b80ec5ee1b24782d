/*
 * Copies, compares, saves and loads the definition of a custom indicator. The raw and converted
 * value series are not part of it: copying empties them, and comparing and saving pass them by.
 * Loading goes through SetCodeStatement, so a statement from a file meets the same check as one
 * set by a caller.
 */
#include "data/CustInd.h"

#include "core/OutputMessages.h"
#include "data/CustIndStatement.h"
#include "data/RealTolerance.h"
#include "platform/Archive.h"

namespace {

bool SameDefinition(const CustInd& a, const CustInd& b) {
  return a.Column == b.Column && a.CodeStatement == b.CodeStatement && a.ReturnType == b.ReturnType &&
         RealsClose(a.MinValue, b.MinValue) &&
         RealsClose(a.MaxValue, b.MaxValue) && a.MaxLookback == b.MaxLookback &&
         a.NumInputs == b.NumInputs && a.DataSeries == b.DataSeries;
}

void ReportRefusedStatement(const platform::Archive& archive) {
  std::wstring text = L"Custom indicator code statement not accepted";
  if (!archive.FileName().empty()) text += L" in " + archive.FileName();
  text += L": only a call of a named indicator, such as MyIndicator(14, Close), can be used. "
          L"The statement was cleared.";
  PostOutputMessage(text, 1);
}

}  // namespace

void CustInd::CopyDefinition(const CustInd& other) {
  Column = other.Column;
  CodeStatement = other.CodeStatement;
  ReturnType = other.ReturnType;
  MinValue = other.MinValue;
  MaxValue = other.MaxValue;
  MaxLookback = other.MaxLookback;
  NumInputs = other.NumInputs;
  DataSeries = other.DataSeries;
  // The old values were obtained under the previous definition. Copying an object onto itself
  // would empty them too.
  RawValues.RemoveAll();
  BarValues.RemoveAll();
}

bool CustInd::SetCodeStatement(const std::wstring& statement) {
  // A refusal leaves the former statement in place.
  if (!IsIndicatorCallStatement(statement)) return false;
  CodeStatement = statement;
  return true;
}

void CustInd::Store(platform::Archive& archive) const {
  // The order must match the reads in Serialize field by field.
  archive.WriteInt32(Column);
  archive.WriteString(CodeStatement);
  archive.WriteInt32(ReturnType);
  archive.WriteDouble(MinValue);
  archive.WriteDouble(MaxValue);
  archive.WriteInt32(MaxLookback);
  archive.WriteInt32(NumInputs);
  archive.WriteInt32(DataSeries);
}

void CustInd::Serialize(platform::Archive& archive) {
  if (archive.IsStoring()) {
    Store(archive);
    return;
  }
  const int version = archive.GetSchema();
  // Older schemas lack these fields, so they must not keep earlier values: schema 20000 supplies
  // MaxLookback only, and 14100 none of the three.
  MaxLookback = NumInputs = DataSeries = 0;
  Column = archive.ReadInt32();
  std::wstring statement = archive.ReadString();
  if (!SetCodeStatement(statement)) {
    // Needed because SetCodeStatement keeps the former statement on refusal. Loading goes on, and
    // as the string has already been read, the next reads stay in step.
    CodeStatement.clear();
    ReportRefusedStatement(archive);
  }
  ReturnType = archive.ReadInt32();
  MinValue = archive.ReadDouble();
  MaxValue = archive.ReadDouble();
  if (version > 14100) MaxLookback = archive.ReadInt32();
  if (version > 24100) {
    NumInputs = archive.ReadInt32();
    DataSeries = archive.ReadInt32();
  }
}

// Order counts: the same definitions in other positions make the lists unequal.
bool operator==(const GPArray<CustInd>& a, const GPArray<CustInd>& b) {
  if (a.count != b.count) return false;
  for (std::int32_t i = 0; i < a.count; ++i)
    if (!SameDefinition(a.items[i], b.items[i])) return false;
  return true;
}
