#pragma once
// A strategy file written as the editor saves it, for the tests that play the
// editor's part.

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <vector>

#include "files/GPCodeDoc.h"
#include "files/StatementExtraction.h"
#include "genome/QWGenome.h"
#include "platform/Archive.h"

namespace files_test {

inline void WriteStrategyFile(const std::filesystem::path& path, const QWGenome& strategy) {
  GPCodeDoc doc;
  QWGenome copy(strategy);
  ExtractCodeLogic(copy, doc.statements);
  doc.genome = copy;
  doc.LocateTreeConditions();
  platform::Archive out = platform::Archive::StoreToMemory();
  doc.Serialize(out);
  const std::vector<std::uint8_t> bytes = out.TakeBytes();
  std::ofstream(path, std::ios::binary)
      .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

}  // namespace files_test
