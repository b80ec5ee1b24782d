#pragma once
// Which platform family a code type belongs to, and which nodes a platform writes
// as indicator calls. Code types: 0 TradeStation 6 or newer, 1 TradeStation 2000i,
// 2 MQL4, 3 AFL, 4 NinjaTrader 7, 5 MQL5, 6 TradeNavigator, 7 eSignal,
// 8 NinjaTrader 8, 9 MultiCharts64, 10 unknown.

#include <cstdint>

#include "rules/RuleTypes.h"

inline constexpr std::int32_t kCodeTradeStation = 0;
inline constexpr std::int32_t kCodeTS2000i = 1;
inline constexpr std::int32_t kCodeMQL4 = 2;
inline constexpr std::int32_t kCodeAFL = 3;
inline constexpr std::int32_t kCodeNT7 = 4;
inline constexpr std::int32_t kCodeMQL5 = 5;
inline constexpr std::int32_t kCodeNT8 = 8;
inline constexpr std::int32_t kCodeMultiCharts = 9;
inline constexpr std::int32_t kCodeUnknown = 10;
inline constexpr std::int32_t kCodeTypeCount = 11;

// EasyLanguage: code types 0, 1 and 9.
bool IsEasyLanguageCode(std::int32_t codeType);
// EasyLanguage without TradeStation 2000i: 0 and 9.
bool IsModernEasyLanguageCode(std::int32_t codeType);
// NinjaScript: 4 and 8.
bool IsNinjaScriptCode(std::int32_t codeType);

// A node written as an indicator of its own, indexed by bar: not logic,
// comparisons, arithmetic, crossings, day of week, time of day, absolute value,
// shifted prices, constants, None or Zero. Custom indicators are.
bool IsIndicatorNode(GPNodeType type);

// NinjaScript code gives such a node an indicator member of the strategy class,
// except for the plain price series, True Range, Ticks and Typical Price.
bool NeedsNinjaIndicatorMember(GPNodeType type, std::int32_t codeType);
