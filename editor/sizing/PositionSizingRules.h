#pragma once
// What the Position Sizing tab shows and how each of its edits changes the code
// settings of the document's strategy. Every change that alters a value marks
// the document modified; a new value the generated code cannot size with (a
// delta or equity per share/contract of 0 or less, a minimum above the maximum)
// is refused with a prompt and not stored. A value left as it was is never refused.

#include <cstdint>
#include <string>
#include <string_view>

class EditorDocument;
class GPSettings;

// The six sizing methods, in the order of their buttons.
enum class SizingMethod : std::int32_t {
  kFixedSize = 0,
  kConstantValue = 1,
  kPercentOfEquity = 2,
  kFixedFractional = 3,
  kFixedRatio = 4,
  kEquityPerShare = 5,
};
inline constexpr std::int32_t kSizingMethodCount = 6;

// The real-number edits of the tab.
enum class SizingValue {
  kStartingEquity,
  kConstantValue,    // method 1
  kEquityPercent,    // method 2
  kFixedFractional,  // method 3
  kFixedRatioDelta,  // method 4
  kEquityPerShare,   // method 5
};

// The tooltip of method button k ("title\ntext"); empty outside 0..5.
std::wstring SizingMethodTooltip(std::int32_t method);
// The method whose button is checked: the stored one, Fixed Size outside 1..5.
std::int32_t ShownSizingMethod(const GPSettings& settings);
// A real edit's text as the tab shows it ("%.2lf" or "%.3lf").
std::wstring SizingValueText(const GPSettings& settings, SizingValue value);
// The fixed size as the tab shows it: truncated toward zero.
std::int32_t ShownFixedSize(const GPSettings& settings);

// The outcome of a typed value.
struct SizingEdit {
  bool changed = false;    // stored, document marked modified
  std::wstring rewrite;    // non-empty: the edit is to show this text instead
};

// Method button clicked.
bool ChooseSizingMethod(EditorDocument& document, std::int32_t method);
// A real edit's text read as an en-US number (the leading number; none reads as
// 0). A method's value, once stored, selects that method.
SizingEdit EditSizingValue(EditorDocument& document, SizingValue value, std::string_view text);
// The Size edit: stored as a real, selects Fixed Size.
bool EditFixedSize(EditorDocument& document, std::int32_t size);
// Minimum and maximum size; refused (prompt, false) when the minimum would
// exceed the maximum.
bool EditMinimumSize(EditorDocument& document, std::int32_t size);
bool EditMaximumSize(EditorDocument& document, std::int32_t size);
// The rounding step; storing one switches rounding on.
bool EditRoundingStep(EditorDocument& document, std::int32_t step);
bool EditRoundingOn(EditorDocument& document, bool on);
bool EditAccumulateEquity(EditorDocument& document, bool on);
