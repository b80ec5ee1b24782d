#pragma once
// The checks the run commands make before a run starts: the markets a run
// needs, the AmiBroker timeframes, the lock options that a reset would discard,
// a deep network the code type cannot carry, custom indicators with varying bar
// sizes. Each check asks or warns through the platform message box; false
// means the command stops with the project as it was.

#include <cstdint>

class GPMarkets;
class GPSettings;

inline constexpr const wchar_t* kBuildCaption = L"Build Process";
inline constexpr const wchar_t* kEvaluationCaption = L"Evaluation Process";

// The checks of the Build command, in order.
bool ConfirmBuild(const GPSettings& settings, const GPMarkets& buildMarkets);
// The AmiBroker rule alone: every secondary market on a timeframe no smaller than
// the first primary market's.
bool AmiBrokerTimeframesFit(const GPMarkets& markets);
// Build with the vary-bar-size option on an intraday primary market and custom
// indicators in the build set: warns and asks; false when the user cancels.
bool ConfirmCustomIndicators(const GPSettings& settings, const GPMarkets& buildMarkets);
// The checks of Evaluate and Evaluate All (strategy runs: run mode 3).
bool ConfirmEvaluation(const GPSettings& settings, const GPMarkets& evalMarkets, bool memberHasNetwork);
// The code-type checks of Evaluate: a network the code type cannot carry.
bool ConfirmEvaluationCodeType(const GPSettings& settings, bool memberHasNetwork);
// The markets a network run needs (run modes 0 and 1 train on the build markets,
// 2 runs on the evaluation markets), then the code-type checks of Evaluate.
bool ConfirmNetworkEvaluation(std::int32_t runMode, const GPSettings& settings, const GPMarkets& buildMarkets,
                              const GPMarkets& evalMarkets, bool memberHasNetwork);
