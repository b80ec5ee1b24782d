#pragma once
// Command ids of the result views' context menus (the main window's own ids
// are in app/frame/CommandIds.h).

namespace cmd {

inline constexpr int kCopyToCsv = 32894;
inline constexpr int kCopyToHtml = 32895;
inline constexpr int kChangeMetrics = 32798;
inline constexpr int kCopyToTop = 32815;
inline constexpr int kCopyToMain = 32901;
inline constexpr int kDeleteSelected = 32812;
inline constexpr int kDeleteAllTop = 32813;
inline constexpr int kSaveTradesText = 32792;
inline constexpr int kSaveEquityText = 32886;
inline constexpr int kPlotDetailed = 32888;

}  // namespace cmd
