#pragma once
// The results of a network run: prediction metrics and fitness per data segment
// (0 "Train", 1 "Test", 2 "Validate", 3 "All Segs") and, after a full run, the
// predicted prices of every market.

#include <cstdint>

#include "core/GPArray.h"
#include "data/GPPrices.h"
#include "network/PRMetrics.h"
#include "network/PRRunControl.h"
#include "platform/DateTime.h"
#include "platform/Serializable.h"
#include "results/MarketSegmentBars.h"

class GPMarkets;
class GPSettings;

inline constexpr int kPRSegments = 4;

// The prediction of one market of a full run.
struct PriceResults {
  GPPrices prices;  // the market's record without its series: symbol, dates, bar settings
  std::int32_t dataSeries = 0;
  platform::DateTime firstDate = platform::DateTime::MakeNull();  // date of the first evaluated bar
  GPArrayF<float> predicted;  // mapped-back prediction of every evaluated bar, in bar order
};

class PRResults : public platform::Serializable {
 public:
  PRMetrics metrics[kPRSegments];
  std::int32_t resetFlag = 1;
  float fitness[kPRSegments] = {};
  GPArray<PriceResults> priceResults;

  PRResults() { Reset(); }

  void Reset();
  void FreePredictions();

  // Mode 3 scores every bar of every active market (a primary market that is not
  // an equity curve) and builds the price results; mode 0 scores the first
  // min(batch size, list length) sample bars of each; the settings give the batch
  // size and the horizon. outputs, samples and segments are indexed by the
  // market's position among the markets in use. The caller resets the results first.
  void Compute(const GPMarkets& markets, const GPArrayF<GPArrayF<double>>& outputs,
               const GPArrayF<GPArrayF<std::int32_t>>& samples, const GPSettings& settings,
               const GPArrayF<MarketSegmentBars>& segments, std::int32_t complexity, std::int32_t mode,
               const PRRunControl& control);

  // Any load failure is reported and passed on to the enclosing record.
  void Serialize(platform::Archive& archive) override;
  const char* ClassName() const override { return "PRResults"; }
};
