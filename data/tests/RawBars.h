#pragma once
// Raw bars for tests of the detection and the conversions: stamps, prices and
// volumes put straight into a GPPrices, with the file's first and last dates.

#include <vector>

#include "data/GPPrices.h"
#include "platform/DateTime.h"

namespace rawbars {

struct Bar {
  platform::DateTime when;
  double open, high, low, close;
  double volume = 1;
};

inline platform::DateTime At(int year, int month, int day, int hour = 0, int minute = 0) {
  return platform::DateTime(year, month, day, hour, minute, 0);
}

// Replaces the raw bars and sets FirstDate and LastDate to the first and last stamp.
inline void SetRaw(GPPrices& p, const std::vector<Bar>& bars) {
  p.ClearSeries(1, 1);
  const auto n = static_cast<std::int32_t>(bars.size());
  p.rawCount = n;
  for (auto* series : {&p.rawOpen, &p.rawHigh, &p.rawLow, &p.rawClose, &p.rawVolume, &p.rawUpVolume, &p.rawDownVolume})
    series->SetSize(n);
  p.rawDates.SetSize(n);
  for (std::int32_t i = 0; i < n; ++i) {
    const Bar& b = bars[static_cast<std::size_t>(i)];
    p.rawDates[i] = b.when;
    p.rawOpen[i] = b.open;
    p.rawHigh[i] = b.high;
    p.rawLow[i] = b.low;
    p.rawClose[i] = b.close;
    p.rawVolume[i] = b.volume;
    p.rawUpVolume[i] = b.volume;
    p.rawDownVolume[i] = 0;
  }
  if (n > 0) {
    p.symbol.FirstDate = bars.front().when;
    p.symbol.LastDate = bars.back().when;
  }
}

// Bars every `minutes` minutes stamped from first to last (times of one day, HHMM)
// on each weekday from `from` on for `days` calendar days. Prices rise by 0.25 per bar.
inline std::vector<Bar> MinuteBars(platform::DateTime from, int days, int minutes, int first, int last) {
  std::vector<Bar> bars;
  double price = 100.0;
  for (int d = 0; d < days; ++d) {
    const platform::DateTime day(from.Value() + d);
    const int weekday = day.GetDayOfWeek();
    if (weekday == 1 || weekday == 7) continue;
    for (int t = first / 100 * 60 + first % 100; t <= last / 100 * 60 + last % 100; t += minutes) {
      const platform::DateTime when(day.GetYear(), day.GetMonth(), day.GetDay(), t / 60, t % 60, 0);
      const auto k = static_cast<double>(bars.size() % 3);  // ranges vary, as in any real file
      bars.push_back({when, price, price + 0.5 + 0.25 * k, price - 0.5, price + 0.25});
      price += 0.25;
    }
  }
  return bars;
}

// A series of minute bars already detected: file bar type 0 with the given size and session.
inline GPPrices MinuteSeries(const std::vector<Bar>& bars, double fileMinutes, int sessionStart, int sessionEnd) {
  GPPrices p;
  SetRaw(p, bars);
  p.symbol.FileBarType = kBarIntraday;
  p.symbol.FileBarSize = fileMinutes;
  p.symbol.SessionStart.SetTime(sessionStart / 100, sessionStart % 100, 0);
  p.symbol.SessionEnd.SetTime(sessionEnd / 100, sessionEnd % 100, 0);
  p.sessionStartMatches = p.sessionEndMatches = 1;
  p.barType = kBarIntraday;
  p.barSize = fileMinutes;
  return p;
}

}  // namespace rawbars
