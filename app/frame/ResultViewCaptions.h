#pragma once
// The captions of the result views that name a list's selected strategy:
// "Build Results (12)", "Top Results (40)", "Trading Orders: Strategy #12".

#include <string>

class CVarkelDoc;

// The list's name, and " (%d)" with the strategy number of the list's own
// selected member when its selected index lies in the list.
std::wstring ResultsListCaption(const std::wstring& name, CVarkelDoc* project, bool topResults);

// "Trading Orders", and ": Strategy #%d" while a strategy is selected.
std::wstring TradingOrdersCaption(CVarkelDoc* project);
