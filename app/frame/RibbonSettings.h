#pragma once
// The build settings edited directly in the ribbon: market sides, starting equity,
// code type, significance-test controls and position sizing. Each change goes
// into the project's settings; the result says whether it changed anything (the
// document is then marked modified) and what the edit control shows afterwards.

#include <cstdint>
#include <string>
#include <string_view>

class GPSettings;

// What entering a text in one of the ribbon's edit controls did.
struct RibbonEdit {
  bool stored = false;   // the settings changed: mark the document modified
  bool refused = false;  // the text was not a value; the settings are unchanged
  std::wstring text;     // what the edit control shows now
};

// Code type of a Code Type gallery item (0..10); -1 beyond the table.
std::int32_t CodeTypeOfGalleryItem(int item);
// The gallery item that shows a code type, or -1 when the gallery shows none of
// its six items for it (the selection is then cleared, not left on the previous
// project's item).
int GalleryItemOfCodeType(std::int32_t codeType);

// A number as the ribbon writes it or as a user types it, in the locale's format:
// group separators, the locale's decimal separator, a currency symbol or '%'
// around it and a sign or brackets for negatives. False for anything else.
bool ReadRibbonNumber(std::wstring_view text, std::uint32_t lcid, double& value);

// The three market-sides buttons (0 long only, 1 short only, 2 long and short).
bool SelectMarketSides(GPSettings& settings, std::int32_t sides);
// A check box: the setting becomes `on` (0 or 1).
bool SetSwitch(std::int32_t& setting, std::int32_t on);

// The gallery's item chosen. True when the settings changed; `sidesChanged` is set
// when AFL forced "Long/Short" to "Long Only".
bool SelectCodeTypeItem(GPSettings& settings, int item, bool& sidesChanged);

// Starting equity, shown as money. Text that is no number is refused.
RibbonEdit EnterStartingEquity(GPSettings& settings, std::wstring_view text, std::uint32_t lcid);
std::wstring StartingEquityText(const GPSettings& settings, std::uint32_t lcid);
// Number of significance samples; negative becomes 0.
RibbonEdit EnterSampleCount(GPSettings& settings, std::wstring_view text);
// Minimum size: negative becomes 0, capped at the maximum size.
RibbonEdit EnterMinimumSize(GPSettings& settings, std::wstring_view text, std::uint32_t lcid);
// Maximum size: raised to the minimum size when below it.
RibbonEdit EnterMaximumSize(GPSettings& settings, std::wstring_view text, std::uint32_t lcid);
// Round-to value: 0 or less becomes 1.
RibbonEdit EnterRoundTo(GPSettings& settings, std::wstring_view text, std::uint32_t lcid);
std::wstring SizeText(std::int32_t size, std::uint32_t lcid);

// A sizing method button (0..5). `parameterText` is the new method's parameter.
bool SelectSizingMethod(GPSettings& settings, std::int32_t method, std::wstring& parameterText);
// The parameter of the method the buttons show (`shownMethod`). With "Fixed Size"
// shown, a larger value raises the maximum size (`maximumRaised`).
RibbonEdit EnterSizingParameter(GPSettings& settings, std::int32_t shownMethod, std::wstring_view text,
                                bool& maximumRaised);

// The evolve choice of the settings: 0 don't evolve, 1 parameter only, 2 method and parameter.
int EvolveChoice(const GPSettings& settings);
bool SelectEvolveChoice(GPSettings& settings, int choice);
// Equity calculation: 0 accumulate, 1 entered equity for each trade.
bool SelectEquityCalculation(GPSettings& settings, int choice);
// What the equity-calculation buttons show: AFL always shows entered equity.
int EquityCalculationShown(const GPSettings& settings);
