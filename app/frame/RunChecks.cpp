/*
 * Decides whether a build or evaluation may start, from the settings and the market lists, which
 * it only reads. Conditions that rule a run out go through Warn, which makes the check fail;
 * doubtful ones go through Ask, where the user's OK lets the checks go on. The entry points stop
 * at the first failure, so the order of the tests decides which message appears. Both evaluation
 * checks test the markets first and then share ConfirmEvaluationCodeType.
 */
#include "app/frame/RunChecks.h"

#include "core/OutputMessages.h"
#include "data/BarTypes.h"
#include "data/GPMarkets.h"
#include "data/GPSettings.h"
#include "platform/UserPrompts.h"

namespace {

constexpr std::int32_t kCodeMQL4 = 2;
constexpr std::int32_t kCodeAFL = 3;
constexpr std::int32_t kCodeTS2000i = 1;

// The result is fixed at false so that a check can show its message and fail in one return
// statement.
bool Warn(const wchar_t* caption, const wchar_t* text) {
  platform::ShowMessageBox(caption, text, platform::kMbOk, platform::kMbIconExclamation);
  return false;
}

// Only OK counts as consent; another result of the box stops the command.
bool Ask(const wchar_t* caption, const wchar_t* text, int icon = platform::kMbUserIcon) {
  return platform::ShowMessageBox(caption, text, platform::kMbOkCancel, icon) == platform::kIdOk;
}

bool HasPrimary(const GPMarkets& markets) {
  for (const MarketData& m : markets.markets)
    if (IsPrimaryMarket(m)) return true;
  return false;
}

// An unused market or an equity curve is not held against the primary's timeframe.
bool IsSecondary(const MarketData& m) {
  return m.used != 0 && m.dataSeries != 0 && m.dataSeries != 20 && m.symbol.SymbolType != kSymbolEquityCurve;
}

// Says whether secondary `s` is on a timeframe no smaller than primary `p`. Equal calendar types
// fit; intraday, tick and range bars are compared by size only within the same type, so size 60
// fits a primary of size 5 but not the reverse.
bool SecondaryFits(const MarketData& s, const MarketData& p) {
  const std::int32_t sType = s.barType, pType = p.barType;
  if (sType == pType && (sType == kBarDaily || sType == kBarWeekly || sType == kBarMonthly || sType == kBarUnknown))
    return true;
  if (sType == pType && (sType == kBarIntraday || sType == kBarTick || sType == kBarRange) && s.barSize >= p.barSize)
    return true;
  // From here on the types differ or the size test failed. Monthly fits whatever the primary is,
  // weekly fits unless the primary is monthly, and daily fits unless it is weekly or monthly.
  // Intraday, tick and range series that get this far do not fit, so a tick series fails beside a
  // range primary.
  if (sType == kBarMonthly) return true;
  if (sType == kBarWeekly && pType != kBarMonthly) return true;
  return sType == kBarDaily && pType != kBarWeekly && pType != kBarMonthly;
}

bool AnyLock(const GPSettings& s) {
  return s.LockLongEntryConds != 0 || s.LockShortEntryConds != 0 || s.LockLongExitConds != 0 ||
         s.LockShortExitConds != 0 || s.LockLongEntryOrders != 0 || s.LockShortEntryOrders != 0 ||
         s.LockLongExitOrders != 0 || s.LockShortExitOrders != 0 || s.LockNNIndicator != 0;
}

// The pointer refers into `markets` and is valid only while that list is unchanged.
const MarketData* FirstPrimary(const GPMarkets& markets) {
  for (const MarketData& m : markets.markets)
    if (IsPrimaryMarket(m)) return &m;
  return nullptr;
}

}  // namespace

// Without a primary there is nothing to compare, so the rule holds; ConfirmBuild has reported that
// case before it gets here. Further primaries are not compared.
bool AmiBrokerTimeframesFit(const GPMarkets& markets) {
  const MarketData* primary = FirstPrimary(markets);
  if (primary == nullptr) return true;
  for (const MarketData& m : markets.markets)
    if (IsSecondary(m) && !SecondaryFits(m, *primary)) return false;
  return true;
}

// The market test comes first because it applies to both kinds of build. The deep-network branch
// returns either way, so the timeframe, lock and included-network checks below concern strategy
// builds only.
bool ConfirmBuild(const GPSettings& settings, const GPMarkets& buildMarkets) {
  if (!HasPrimary(buildMarkets))
    return Warn(kBuildCaption, L"No primary price symbols found. Select at least one symbol on the Build Symbols window.");
  // A build of deep networks trains on the primary series alone and replaces its
  // population whatever is locked.
  if (settings.DNNMode != 0) {
    if (settings.CodeType != kCodeMQL4 && settings.CodeType != kCodeAFL) return true;
    return Ask(kBuildCaption,
               L"WARNING: Varkel does not currently support AFL (AmiBroker) and MQL4 (MetaTrader 4) code types with "
               L"deep neural networks. You can build DNNs, but the code for the corresponding (default) strategies "
               L"will be incorrect. Click OK to continue or Cancel.");
  }
  // The box opens only if the two conditions before it hold, and OK moves on to the next check. A
  // build can therefore show this question and the lock question one after the other.
  if (settings.CodeType == kCodeAFL && !AmiBrokerTimeframesFit(buildMarkets) &&
      !Ask(kBuildCaption,
           L"WARNING: For AmiBroker, the primary symbol should be on a smaller timeframe than secondary series. Click "
           L"OK to proceed or Cancel to stop build."))
    return false;
  if (settings.ResetOnBuild != 0 && AnyLock(settings) &&
      !Ask(kBuildCaption,
           L"WARNING: Lock options are present, and \"Reset on Build\" is checked/selected, which means the current "
           L"population will be replaced. Click Cancel to stop the build or OK to proceed."))
    return false;
  // These two cases refuse the build instead of asking. The missing file is reported first, so a
  // user with both problems sees the code-type message only on a later try.
  if (settings.IncludeDNN != 0) {
    if (settings.DNNSelectedFile.empty())
      return Warn(kBuildCaption,
                  L"Please select a deep neural network on the DNN Settings window to include a DNN in your strategies "
                  L"or uncheck the \"Include DNN...\" box.");
    if (settings.CodeType == kCodeMQL4 || settings.CodeType == kCodeAFL)
      return Warn(kBuildCaption,
                  L"Varkel does not currently support AFL (AmiBroker) and MQL4 (MetaTrader 4) code types when "
                  L"including a deep neural network in strategies.");
  }
  return true;
}

// Passes at once when bar sizes are not varied, when there is no primary, or when the first
// primary is not on intraday, tick or range bars.
bool ConfirmCustomIndicators(const GPSettings& settings, const GPMarkets& buildMarkets) {
  const MarketData* primary = FirstPrimary(buildMarkets);
  if (settings.TryBarSizes == 0 || primary == nullptr) return true;
  if (primary->barType != kBarIntraday && primary->barType != kBarTick && primary->barType != kBarRange) return true;
  bool custom = false;
  // Entries below kBuiltInIndicators are the built-in ones, so the scan starts there; a set with
  // no entries beyond them counts as having no custom indicator.
  for (std::int32_t i = kBuiltInIndicators; i < settings.BuildSetInd.count; ++i) custom = custom || settings.BuildSetInd[i] != 0;
  if (!custom) return true;
  // The message is posted before the question, so it is issued whichever way the user answers.
  PostOutputMessage(L"Warning: Custom indicators should not be used with the option to vary the bar size. The custom "
                    L"indicators may not convert properly when the bar size is changed.",
                    1);
  return Ask(L"Varkel", L"Custom indicators should not be used with the option to vary the bar size",
             platform::kMbIconExclamation);
}

// An equity curve is enough to evaluate, whereas a build needs a primary price market.
bool ConfirmEvaluation(const GPSettings& settings, const GPMarkets& evalMarkets, bool memberHasNetwork) {
  bool found = false;
  for (const MarketData& m : evalMarkets.markets) found = found || IsPrimaryMarket(m) || IsEquityCurveMarket(m);
  if (!found)
    return Warn(kEvaluationCaption,
                L"No symbols found. Select at least one price symbol or equity curve on the Evaluation Symbols window.");
  return ConfirmEvaluationCodeType(settings, memberHasNetwork);
}

// Only the list that the run mode uses is tested: an empty evaluation list does not stop training,
// nor an empty build list a mode 2 run. Other modes go straight to the code-type checks.
bool ConfirmNetworkEvaluation(std::int32_t runMode, const GPSettings& settings, const GPMarkets& buildMarkets,
                              const GPMarkets& evalMarkets, bool memberHasNetwork) {
  if (runMode == 2 && !HasPrimary(evalMarkets))
    return Warn(L"DNN Evaluation",
                L"No primary price symbols found. Select at least one symbol on the Evaluation Symbols window.");
  if ((runMode == 0 || runMode == 1) && !HasPrimary(buildMarkets))
    return Warn(L"DNN Training", L"No primary price symbols found. Select at least one symbol on the Build Symbols window.");
  return ConfirmEvaluationCodeType(settings, memberHasNetwork);
}

// A member that has a network is tested before the IncludeDNN option, so such a member leads to a
// question the user may accept, even with the option on. Without one, the option leads to a
// refusal.
bool ConfirmEvaluationCodeType(const GPSettings& settings, bool memberHasNetwork) {
  const bool unsupported =
      settings.CodeType == kCodeTS2000i || settings.CodeType == kCodeMQL4 || settings.CodeType == kCodeAFL;
  if (!unsupported) return true;
  if (memberHasNetwork)
    return Ask(kEvaluationCaption,
               L"WARNING: Varkel does not currently support TS2000i, AmiBroker, or MetaTrader 4 with deep neural "
               L"networks. You can evaluate a DNN, but the code for the corresponding (default) strategy will be "
               L"incorrect. Click OK to continue or Cancel.");
  if (settings.IncludeDNN != 0)
    return Warn(L"Strategy Evaluation",
                L"Varkel does not currently support TS2000i, AmiBroker, or MetaTrader 4 when including a deep neural "
                L"network in strategies.");
  return true;
}
