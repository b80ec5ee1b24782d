#pragma once
// Price-data files written by tests into a scratch folder, the reading of them
// into a GPPrices, and the messages the reader posted.

#include <atomic>
#include <fstream>
#include <string>
#include <vector>

#include "core/OutputMessages.h"
#include "core/SharedGlobals.h"
#include "data/GPPrices.h"
#include "platform/Paths.h"
#include "testsupport/ScratchFolder.h"

namespace pricefiles {

class PriceFileTest {
 protected:
  PriceFileTest() { DiscardOutputMessages(); }

  // Writes the bytes to a file of the scratch folder and returns its path.
  std::wstring Write(const std::string& name, const std::string& bytes) {
    const auto path = folder_.path() / name;
    std::ofstream(path, std::ios::binary) << bytes;
    return platform::FromNativePath(path);
  }

  // A market on the file, with the default symbol record and a range that
  // takes in every row.
  static GPPrices Market(const std::wstring& path) {
    GPPrices p;
    p.symbol.FileName = path;
    p.startDate = platform::DateTime(1900, 1, 1);
    p.endDate = platform::DateTime(9000, 1, 1);
    return p;
  }

  static std::int32_t Read(GPPrices& p, platform::Event* cancel = nullptr,
                           const platform::DateTime* stopAfter = nullptr) {
    static std::atomic<std::int32_t> noAbort{0};
    static const GPArray<std::wstring> noFolders;
    return p.ReadPriceFile(cancel != nullptr ? 1 : 0, &noAbort, noFolders, cancel, stopAfter);
  }

  static std::vector<std::wstring> Messages() {
    std::vector<std::wstring> texts;
    DrainOutputMessages([&](const std::wstring& text) { texts.push_back(text); });
    return texts;
  }

  static bool Posted(const std::vector<std::wstring>& messages, const std::wstring& text) {
    for (const auto& m : messages)
      if (m == text) return true;
    return false;
  }

  ScratchFolder folder_;
};

}  // namespace pricefiles
