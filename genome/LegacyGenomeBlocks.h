#pragma once
// Blocks of older genome records whose values now live in the settings (or in
// other records). Strategy files and project files of earlier versions kept
// position sizing, trading rules and markets in each genome; these readers move
// them to where they belong today. Every reader throws ArchiveException on
// damage and writes only after the whole block has been read.

#include <cstdint>
#include <initializer_list>

class GPMarkets;
class GPSettings;
namespace platform {
class Archive;
}

// Position sizing as older genomes stored it.
struct LegacySizing {
  std::int32_t method = 0;
  double parameter = 1.0;
  std::int32_t roundSize = 1;
  std::int32_t sizeIncrement = 1;
  std::int32_t maxSize = 100;
  std::int32_t minSize = 1;
  std::int32_t evolveParamOnly = 1;
  std::int32_t openAtEnd = 0;  // project files up to 13010: the last trade's open-at-end value
};

// Strategy files up to 47100: every field, in one fixed layout.
LegacySizing ReadStrategyFileSizing(platform::Archive& archive);
// Project files up to 47100: the fields the version holds, defaults for the rest.
LegacySizing ReadProjectFileSizing(platform::Archive& archive, std::int32_t version);
// The method, its parameter (in the slot of that method) and the five integers.
void ApplySizing(const LegacySizing& sizing, std::initializer_list<GPSettings*> targets);

// Strategy files up to 47100, older tail: from the market sides to the exit day.
void ReadStrategyFileTradingRules(platform::Archive& archive, std::initializer_list<GPSettings*> targets);

// Project files up to 47100: market sides, symmetry, entries-per-day limit and
// count, and the intraday flag.
void ReadProjectFileSides(platform::Archive& archive, GPSettings& build);

// Genome fields of the project files' older block that do not go to the settings;
// the caller fills them with the genome's values, which stand where the version
// holds none.
struct OlderProjectFields {
  std::int32_t codeType = 10;
  std::int32_t stressTested = 0;
  std::int32_t sampleCount = 50;
  std::int32_t optimalBarSize = 0;
  std::int32_t detailedEquity = 0;
};
// Project files up to 47100: entry window, exit rules, code type, stress test,
// bar-size search and price band, by version.
void ReadOlderProjectBlock(platform::Archive& archive, std::int32_t version, GPSettings& build,
                           OlderProjectFields& fields);

// Project files from 17121 to 47100: the genome's own list of markets, which
// becomes its evaluation markets.
void ReadLegacyMarketList(platform::Archive& archive, std::int32_t version, GPMarkets& markets);

// Bar type of the settings for an old intraday flag: minutes when set, days when not.
inline std::int32_t BarTypeOfIntradayFlag(std::int32_t intraday) { return intraday != 0 ? 0 : 1; }
