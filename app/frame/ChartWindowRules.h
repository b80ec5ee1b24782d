#pragma once
// What the chart windows of the main window go by: the text a window's tab
// shows, the question before a window's record leaves the project, the name a
// saved layout keeps for a window and the record such a name stands for.

#include <cstdint>
#include <string>

#include "core/GPArray.h"

class ChartObject;

// The market's symbol, or "..." while the chart has none.
std::wstring ChartTabText(const std::wstring& frameText);

// "Remove chart window <text> from project document?"
std::wstring ChartRemovalQuestion(const std::wstring& frameText);

// The name under which a saved layout keeps a chart window: its chart number.
std::wstring ChartSavedName(std::int32_t chartNumber);

// The index of the first record with the number a saved name gives, or -1: for
// an empty name, a number outside the int range or a number no record has.
// Text that does not start with a number reads as 0.
std::int32_t ChartIndexOfSavedName(const std::wstring& name, const GPArray<ChartObject>& charts);

// The project's record with the chart's number, or null.
ChartObject* FindChartRecord(GPArray<ChartObject>& charts, std::int32_t chartNumber);
