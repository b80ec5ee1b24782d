// Splitting and reading the lines of a price-data file held whole in memory, as
// the price-file reader does on files of a million lines.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>

#include "data/DataFormat.h"
#include "data/DataLine.h"

namespace {

// Lines are walked by pointer through one NUL-terminated buffer, built before timing starts:
// LineEnd finds where the next line begins, and NextDataField steps from field to field up to that
// point. One benchmark only extracts each field into a reused wide string; the other also parses
// it according to its column. Both report lines, not fields, as items per second.
std::string PriceText(int lines) {
  std::string text;
  char line[128];
  for (int i = 0; i < lines; ++i) {
    std::snprintf(line, sizeof line, "%02d/%02d/2020,%02d:%02d,%d.25,%d.50,%d.00,\"1,%03d.75\",%d,%d\r\n",
                  i % 12 + 1, i % 28 + 1, i % 24, i % 60, 1000 + i % 97, 1001 + i % 97, 999 + i % 97,
                  i % 997, 100 + i % 500, 200 + i % 700);
    text += line;
  }
  return text;
}

// The second loop takes a whole run of line-end characters, so \r\n counts as one end and blank
// lines are passed over. At the terminator p stays put, which ends the callers' loops.
const char* LineEnd(const char* p) {
  while (*p != '\0' && *p != '\r' && *p != '\n') ++p;
  while (*p == '\r' || *p == '\n') ++p;
  return p;
}

void BM_TokenizeAllFields(benchmark::State& state) {
  const int lines = static_cast<int>(state.range(0));
  const std::string text = PriceText(lines);
  const ParseSettings settings = BuildParseSettings(false, true, false, false, DataFormat(), 1033);
  std::wstring field;
  for (auto _ : state) {
    std::size_t characters = 0;
    for (const char* line = text.c_str(); *line != '\0';) {
      const char* next = LineEnd(line);
      for (const char* p = line; p < next; p = NextDataField(settings.delimiters, p, p)) {
        DataLineTokenizer(settings, p, field);
        // Using the length gives the extracted text a visible effect, so the work cannot be
        // optimised away.
        characters += field.size();
      }
      line = next;
    }
    benchmark::DoNotOptimize(characters);
  }
  state.SetItemsProcessed(state.iterations() * lines);
}
BENCHMARK(BM_TokenizeAllFields)->Arg(100000)->Unit(benchmark::kMillisecond);

void BM_ReadAllFields(benchmark::State& state) {
  const int lines = static_cast<int>(state.range(0));
  const std::string text = PriceText(lines);
  const DataFormat format;
  const ParseSettings settings = BuildParseSettings(false, true, false, false, format, 1033);
  std::wstring field;
  for (auto _ : state) {
    double sum = 0;
    int error = 0;
    for (const char* line = text.c_str(); *line != '\0';) {
      const char* next = LineEnd(line);
      // Restarts on each line because the column alone chooses the parser: 0 is the date, 1 the
      // time, and 2 to 7 are numbers.
      int column = 0;
      for (const char* p = line; p < next; p = NextDataField(settings.delimiters, p, p), ++column) {
        DataLineTokenizer(settings, p, field);
        int date = 0, time = 0;
        double value = 0;
        if (column == 0) {
          ParseDateText(field, date, format, error);
        } else if (column == 1) {
          ParseTimeText(field, time, format, error);
        } else {
          ParseNumberText(field, value, format, error);
        }
        // All three start at zero for each field, so the two that were not parsed add nothing.
        sum += date + time + value;
      }
      line = next;
    }
    benchmark::DoNotOptimize(sum);
  }
  state.SetItemsProcessed(state.iterations() * lines);
}
BENCHMARK(BM_ReadAllFields)->Arg(100000)->Unit(benchmark::kMillisecond);

}  // namespace
