#pragma once
// The document of the separate trade-analysis product, as this program writes it
// for one strategy: the .pnr file (an archive of the product's own document,
// mostly fixed defaults) and the trades text file it names. This program only
// writes these files; it never reads them back.

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "files/PnrSequence.h"

class GPGenome;
class GPSettings;
namespace platform {
class Archive;
}

inline constexpr std::int32_t kPnrFileVersion = 33000;

// A record of fixed-size scalars, each an int32 or a float64, stored in order.
struct PnrScalars {
  std::vector<bool> isDouble;
  std::vector<double> values;
  // Items are numbered from 1, as the product numbers them.
  void Set(std::int32_t item, double value) { values[static_cast<std::size_t>(item - 1)] = value; }
  double Get(std::int32_t item) const { return values[static_cast<std::size_t>(item - 1)]; }
  void Store(platform::Archive& archive) const;
};

// The analysis settings: 134 scalars, 16 empty rows and 34 optimisation records.
struct Analysis {
  PnrScalars scalars;
  PnrScalars optimData;  // the same defaults in all 34 records
  Analysis() { Reset(); }
  void Reset();
  void Store(platform::Archive& archive) const;
};

struct MarketSystem {
  Analysis analysis;
  Sequence sequence;
  std::int32_t tradesFileFlag = 0;  // 1 once a trades text file was written
  std::wstring tradesFilePath = L"Undef";
  std::vector<std::int32_t> columns;  // the text file's column codes
  bool tradesFilePending = false;
  std::int32_t localeIds[2] = {0, 1033};

  // Writes the record; a pending trades text file is chosen and written first,
  // so that the record names it.
  void Store(platform::Archive& archive);
  // Chooses the trades text file with the user and writes it: 1 when written.
  // Cancel (or declining to replace a file) writes nothing.
  std::int32_t WriteTradesFile();
};

class CPNR3Doc {
 public:
  MarketSystem marketSystem;
  // Stores the document; loading is not supported (nothing is read).
  void Serialize(platform::Archive& archive);
};

// Fills the document from one strategy and the project's settings: the first
// No. Trades of its trade list, the point value and cost derived from them, the
// starting equity, position sizing and Monte Carlo settings.
void FillPNRDocument(const GPGenome& strategy, const GPSettings& settings, CPNR3Doc& document);
