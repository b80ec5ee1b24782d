#pragma once
// File versions (major × 10000 + minor × 100 + patch) at which the stored form of
// the evaluation records changed. A reader branches on the version of the file
// it reads; writers always write the current form.

#include <cstdint>

namespace archive_version {

inline constexpr std::int32_t kCurrent = 50100;
// Up to this version metric records hold nothing.
inline constexpr std::int32_t kNoMetrics = 10100;
// Up to this version trades have no quantity, costs or order types and metric
// records no dates or starting equity.
inline constexpr std::int32_t kNoTradeSizes = 12310;
// Up to this version trades have no symbol or market and metric records keep a
// block of numbers of their own instead of their counts.
inline constexpr std::int32_t kLegacyMetricBlock = 13010;
// Up to this version metric records store the open profit apart and trades have
// no signal prices.
inline constexpr std::int32_t kSeparateOpenProfit = 15200;
// Up to this version no next-bar orders are stored.
inline constexpr std::int32_t kNoNextBarOrders = 15400;
// Up to this version metric records have no day count.
inline constexpr std::int32_t kNoDayCount = 17000;
// Up to this version there are no equity points and no equity-curve flag.
inline constexpr std::int32_t kNoEquityPoints = 23100;
// Up to this version prices and money values of trades and points are doubles.
inline constexpr std::int32_t kDoublePrices = 47100;

}  // namespace archive_version
