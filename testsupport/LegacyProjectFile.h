#pragma once
// Pieces of project files in the layouts of older versions, as older programs
// wrote them, and a whole project of version 17210 on one market.

#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

#include "data/GPMarkets.h"
#include "data/GPSettings.h"
#include "platform/Archive.h"
#include "platform/DateTime.h"
#include "testsupport/LegacySettingsBlock.h"

namespace test_support {

inline std::vector<std::uint8_t> Ints(std::initializer_list<std::int32_t> values) {
  platform::Archive out = platform::Archive::StoreToMemory();
  for (std::int32_t v : values) out.WriteInt32(v);
  return out.TakeBytes();
}

inline void Append(std::vector<std::uint8_t>& to, const std::vector<std::uint8_t>& more) {
  to.insert(to.end(), more.begin(), more.end());
}

// An empty population of a file from 12311 to 47100: no members, the settings
// block, (above 20100) an empty market set, the build fields and (above 17210)
// an empty history.
inline std::vector<std::uint8_t> OldEmptyPopulation(int v, const GPSettings& settings, const LegacyItems& items) {
  using platform::DateTime;
  std::vector<std::uint8_t> bytes = Ints({0});
  Append(bytes, LegacySettingsBlock(v, settings, items));
  platform::Archive out = platform::Archive::StoreToMemory();
  out.SetSchema(v);
  if (v > 20100) {
    GPMarkets none;
    GPArray<std::wstring> folders;
    none.SerializeMarkets(out, folders);
  }
  out.WriteInt32(0);
  out.WriteDouble(1.5);
  out.WriteDateTime(DateTime(2009, 1, 1));
  out.WriteInt32(3);
  out.WriteInt32(0);
  if (v > 17210) {
    for (int i = 0; i < 7; ++i) out.WriteInt32(0);
    out.WriteDouble(0.0);
  }
  Append(bytes, out.TakeBytes());
  return bytes;
}

// A market record of the layouts 17001 to 17210, its data file named by path.
inline std::vector<std::uint8_t> MarketRecord17210() {
  using platform::DateTime;
  platform::Archive out = platform::Archive::StoreToMemory();
  out.WriteString(L"ES");
  out.WriteDateTime(DateTime(1899, 12, 30, 9, 30, 0));
  out.WriteDateTime(DateTime(1899, 12, 30, 16, 0, 0));
  for (int i = 0; i < 4; ++i) out.WriteDateTime(DateTime::MakeNull());
  out.WriteInt32(1);       // daily bars
  out.WriteDouble(1.0);    // bar size
  out.WriteDouble(50.0);   // point value
  out.WriteDouble(4.5);    // costs
  out.WriteDouble(0.25);   // tick size
  out.WriteString(L"C:\\old\\ES.txt");
  out.WriteInt32(1);       // tick volumes
  out.WriteInt32(1033);    // locale
  out.WriteDouble(0.5);    // spread
  out.WriteInt32(0);       // no column labels
  out.WriteInt32(0);       // no custom indicators
  for (double d : {100.0, 1000.0, 0.0, 0.0}) out.WriteDouble(d);
  out.WriteInt32(0);
  out.WriteInt32(0);
  for (int i = 0; i < 4; ++i) out.WriteInt32(i == 1);  // delimiters
  out.WriteInt32(1);       // file bar type
  out.WriteDouble(1.0);    // file bar size
  out.WriteInt32(0);       // reserved
  return out.TakeBytes();
}

// A project file of version 17210 whose build markets hold the market "ES" of
// the record above, with two metric ids.
inline std::vector<std::uint8_t> Project17210WithOneMarket() {
  GPSettings settings;
  settings.NumMarkets = 1;
  settings.SelectedMarket = 0;
  LegacyItems items;
  items.markets = {0};
  std::vector<std::uint8_t> bytes = Ints({17210});
  Append(bytes, OldEmptyPopulation(17210, settings, items));
  Append(bytes, OldEmptyPopulation(17210, settings, items));
  Append(bytes, LegacySettingsBlock(17210, settings, items));
  Append(bytes, Ints({0, 0, 0, 1}));  // selected member, an unused int, selected top, active list
  Append(bytes, MarketRecord17210());
  Append(bytes, Ints({2, 4, 6}));     // two metric ids
  return bytes;
}

}  // namespace test_support
