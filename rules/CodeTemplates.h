#pragma once
// How each node type is written in each target platform's language. The code
// writer replaces "IndInput1" to "IndInput4" by the arguments' code and, for
// MQL4, "IndShift" by the bar index of the call.

#include <cstdint>
#include <string>
#include <string_view>

#include "core/GPArray.h"
#include "rules/RuleTypes.h"

struct CustInd;

// Where a platform has no translation for a node type.
inline constexpr std::wstring_view kUnknownIndicatorText = L" UNKNOWN_INDICATOR ";
// The code of a custom-indicator type without a usable custom indicator.
inline constexpr std::wstring_view kUndefinedCustomText = L" undefined_custom_ind ";

// The template of a built-in node type for a code type. The schema (file version)
// and the intraday flag select the texts of old files; spare types and types
// outside 0 to 78 have an empty template.
std::wstring NodeCodeTemplate(GPNodeType type, std::int32_t codeType, std::int32_t schema, std::int32_t intraday);

// The code text a descriptor of `type` holds when filled for a code type: the
// built-in template, a custom indicator's code (kUndefinedCustomText past the
// custom indicators given), or nothing for a spare type. Whatever writes code
// for a code type takes its node texts from here, not from a descriptor filled
// for another one.
std::wstring NodeTypeCodeText(GPNodeType type, std::int32_t codeType, std::int32_t schema, std::int32_t intraday,
                              const GPArray<CustInd>& customIndicators);

// The code of a custom indicator under a code type: its own text, or for MQL4 the
// iCustom call made of it. Only a plain call of a named indicator reaches generated
// code; any other text gives kUndefinedCustomText.
std::wstring CustomIndicatorCode(std::wstring_view text, std::int32_t codeType);

// The MQL4 iCustom call of a custom indicator's text: "MyInd(10, 20)" gives
// iCustom(NULL, 0, "MyInd", 10, 20, 0, IndShift). A text that is not a plain call
// of a named indicator gives kUndefinedCustomText.
std::wstring MakeICustomText(std::wstring_view text);
