#pragma once
// Rule-tree nodes as text: the code of a node in MetaTrader 4 strategies (with
// the strategy inputs its constants become), and the indicator names that the
// build report and the network input list show.

#include <cstdint>
#include <string>

#include "core/GPArray.h"
#include "rules/GPNode.h"

class GPMarkets;

// The code text of `node` for a rule of the given side (0 long, 1 short, 2
// neither). A Constant of value type 18 or 19 is written as a literal; any other
// Constant is appended to the integer or real inputs (value, value type and, for
// reals, its side flag) and the input's name returned: "N%d"/"X%d", or
// "NL%d"/"NS%d"/"XL%d"/"XS%d" when both side settings are 2 and the input is
// side-specific. Any other node gives `typeCode`, the code text of its type in
// the code type written; for code type 2 a node on a secondary data series reads
// its own market's symbol and timeframe.
std::wstring GetMQLCode(const GPNode& node, const std::wstring& typeCode, std::int32_t side, GPArrayF<std::int32_t>& intInputs,
                        GPArrayF<double>& realInputs, GPArrayF<std::int32_t>& realSideFlags,
                        GPArrayF<GPValType>& intInputTypes, GPArrayF<GPValType>& realInputTypes,
                        std::int32_t strategySides, std::int32_t buildSides, std::int32_t symmetry,
                        std::int32_t codeType, std::int32_t exitFlag, const GPMarkets& markets);

// The MetaTrader 4 timeframe constant of a bar type and size in minutes:
// "PERIOD_M5", "PERIOD_H1", "PERIOD_D1" ...; "0" (the chart's own) when there is none.
std::wstring MQLPeriodConstant(std::int32_t barType, std::int32_t barSize);

// A text as the body of an MQL4 string literal: quotes, backslashes and line
// breaks escaped, other control characters left out, so that it cannot end the
// literal or break the line.
std::wstring EscapeMQLString(const std::wstring& text);

// Fills `names` with the display names of the tree's indicators and prices in
// tree order, each once; constants, "None", "Zero" and "Ticks" are left out.
void GetIndicatorNames(const RuleTree& tree, GPArray<std::wstring>& names);

// The names of a network input tree's nodes in tree order, repeats kept,
// constants, "None", "Zero" and "Ticks" left out, joined with ", ".
std::wstring DescribeInputNodes(const RuleTree& tree);
