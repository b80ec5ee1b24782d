// The records of a statement and its operands inside strategy files. Neither has
// a version gate of its own; the operator node follows the archive's schema.

#include "files/CodeLogic.h"
#include "files/StmtSpecs.h"
#include "platform/Archive.h"

void StmtSpecs::Serialize(platform::Archive& archive) {
  if (archive.IsStoring()) {
    archive << kind << stmtIndex << nodeType << inputKind << inputStmtIndex << inputNodeType << intParam1
            << intParam2 << value << barShift << dataSeries;
    return;
  }
  // Read whole before anything changes, so a record cut short leaves this one as it was.
  StmtSpecs loaded;
  archive >> loaded.kind >> loaded.stmtIndex >> loaded.nodeType >> loaded.inputKind >> loaded.inputStmtIndex >>
      loaded.inputNodeType >> loaded.intParam1 >> loaded.intParam2 >> loaded.value >> loaded.barShift >>
      loaded.dataSeries;
  *this = loaded;
}

void CodeLogic::Serialize(platform::Archive& archive) {
  if (archive.IsStoring()) {
    archive << kind;
    lhs.Serialize(archive);
    rhs.Serialize(archive);
    archive << absValue << text;
    opNode.Serialize(archive);
    archive << opNode.returnType;
    return;
  }
  CodeLogic loaded;
  archive >> loaded.kind;
  loaded.lhs.Serialize(archive);
  loaded.rhs.Serialize(archive);
  archive >> loaded.absValue >> loaded.text;
  loaded.opNode.Serialize(archive);
  archive >> loaded.opNode.returnType;
  *this = loaded;
}
