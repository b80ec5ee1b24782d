#pragma once
// The metric-settings file (.gpmetrics): the three metric lists of a project's
// build settings (build objectives, build conditions, Top Strategies
// conditions) as plain text whose numbers never depend on the user's locale.
//
//   N                 objective count, then N lines "metric,kind,weight"
//   M                 build-condition count, then M lines
//                     "operator,metric,segment,value1,value2"
//   K                 Top Strategies condition count, then K such lines
//
// Lines end in CR LF and a 0 byte follows the last one. The reader takes CR, LF
// or CR LF as line ends and skips empty lines.

#include <optional>
#include <string>
#include <string_view>

#include "core/GPArray.h"
#include "data/BuildRecords.h"

struct MetricLists {
  GPArrayF<BuildObjective> objectives;
  GPArrayF<FilterRule> buildConds;
  GPArrayF<FilterRule> topConds;
};

// The whole file, its 0 byte included.
std::string FormatMetricSettings(const MetricLists& lists);

// The lists of a file's bytes, or nothing when the text is not a whole, valid
// set of lists: a count or record line missing, a record line with too few
// fields, a number out of range, a metric id outside 0..115, a kind outside
// 0..2, an operator or segment outside 0..3, or a field longer than 111
// characters. Extra fields on a line are ignored.
std::optional<MetricLists> ParseMetricSettings(std::string_view bytes);

// "Save Settings...": asks for a file (and, when it is not empty, whether to
// replace it) and writes the lists through a temporary file, so a failed save
// leaves the old file whole. Failures go to the Messages pane. True when written.
bool SaveMetricSettings(const MetricLists& lists);

// "Load Settings...": asks for a file and reads it; nothing on Cancel or any
// failure (each failure with its message box).
std::optional<MetricLists> LoadMetricSettings();

// The dialogs' file filter and texts.
inline constexpr const wchar_t* kMetricSettingsFilter = L"Metric Settings (*.gpmetrics)|*.gpmetrics|All Files (*.*)|*.*||";
