#pragma once
// Whole frames of generated code: a strategy whose sections so far are written,
// with a fixed clock, generator, creation time and markets, so that the text is
// the same on every run.

#include <memory>
#include <string>

#include "codegen/tests/WriterFixture.h"
#include "platform/Random.h"
#include "testsupport/MarketsFixture.h"

namespace codegen_test {

// A two-sided strategy on ES 5-minute bars with a second series, an SMA rule,
// a protective stop and a target, fixed-fractional sizing and an entry window.
inline QWGenome SampleStrategy(std::int32_t codeType, std::int32_t sides = 2) {
  QWGenome genome = MakeGenome(codeType, sides);
  genome.MemberNumber = 12;
  genome.BarsBack = 50;
  genome.InputCount = 9;
  genome.CreatedTime = platform::DateTime(2026, 3, 4, 9, 15, 0);
  genome.BuildMarkets = test_support::MakeMarkets({{L"ES", 0, 5, 0, 1}, {L"NQ", 0, 15, 1, 1}});
  genome.BuildMarkets.markets[0].symbol.Description = L"E-mini S&P 500";
  genome.BuildMarkets.startDate = platform::DateTime(2020, 1, 2);
  genome.BuildMarkets.endDate = platform::DateTime(2024, 12, 31);
  genome.EvalMarkets = genome.BuildMarkets;
  for (GPSettings* s : {&genome.BuildSettings, &genome.CodeSettings}) {
    s->PointValue = 50.0;
    s->SizingMethod = 3;
    s->FixedFracParam = 2.0;
    s->EntryWindow = 1;
    s->EntryStartTime = platform::DateTime(1899, 12, 30, 9, 30, 0);
    s->EntryEndTime = platform::DateTime(1899, 12, 30, 15, 45, 0);
    s->LimitEntriesPerDay = 1;
  }
  genome.LongEntryTree = MakeTree({{kGreaterThan}, {kSMA}, {kClose}, {kConstant, 14, 1}, {kClose, 0, kValUndefined, 1}});
  genome.ShortEntryTree = MakeTree({{kGreaterThan}, {kClose}, {kSMA}, {kClose}, {kConstant, 20, 1}});
  for (std::int32_t side : {0, 1}) {
    GPArray<GPOrder>& orders = side == 0 ? genome.LongOrders : genome.ShortOrders;
    GPOrder stop(side), target(side), endOfDay(side);
    stop.type = kProtectiveStopMoney;
    target.type = kExitAtTargetMoney;
    endOfDay.type = kExitEndOfDay;
    orders.Add(stop);
    orders.Add(target);
    orders.Add(endOfDay);
  }
  return genome;
}

// The written code and the writer that wrote it.
struct Frame {
  QWGenome genome;
  std::unique_ptr<CodeWriter> writer;
  std::wstring code;
};

inline Frame WriteFrame(const QWGenome& genome, const std::wstring& project = L"C:\\Projects\\Sample.gpstrat") {
  Frame frame{genome, nullptr, {}};
  platform::SeedRand(3);
  frame.writer = std::make_unique<CodeWriter>(&frame.genome);
  frame.writer->Now = [] { return platform::DateTime(2026, 3, 5, 8, 0, 0); };
  frame.code = frame.writer->WriteCode(project);
  frame.writer->Genome = nullptr;  // the frame may move: only the writer's own members are read later
  return frame;
}

// A NinjaScript frame made a whole class for the compiler: the blocks that the
// later sections close are closed, and the input properties that the closing
// section declares are declared over the input fields.
inline std::wstring CompletedNinjaFrame(const Frame& frame) {
  const CodeWriter& w = *frame.writer;
  std::wstring code = frame.code;
  if (w.SecondarySeries != 0) code += CodeWriter::Indent(4) + L"}\r\n";  // the primary series' conditions
  code += CodeWriter::Indent(3) + L"}\r\n" + CodeWriter::Indent(2) + L"}\r\n";
  for (std::size_t i = 0; i < w.InputNames.size(); ++i) {
    const std::wstring& line = w.InputDecls[i];  // "private <type> <field> = <value>;"
    const std::size_t typeStart = line.find(L' ') + 1;
    const std::size_t typeEnd = line.find(L' ', typeStart);
    const std::wstring type = line.substr(typeStart, typeEnd - typeStart);
    if (w.CodeType == kCodeNT7) {
      const std::wstring field = line.substr(typeEnd + 1, line.find(L' ', typeEnd + 1) - typeEnd - 1);
      code += CodeWriter::Indent(2) + L"public " + type + L" " + w.InputNames[i] + L" { get { return " + field +
              L"; } set { " + field + L" = value; } }\r\n";
    } else {
      code += CodeWriter::Indent(2) + L"public " + type + L" " + w.InputNames[i] + L" { get; set; }\r\n";
    }
  }
  code += CodeWriter::Indent(1) + L"}\r\n}\r\n";
  return code;
}

// An MQL4 frame with the blocks of OnTick that the later sections close closed.
inline std::wstring CompletedMql4Frame(const Frame& frame) {
  return frame.code + CodeWriter::Indent(2) + L"}\r\n" + CodeWriter::Indent(1) + L"}\r\n}\r\n";
}

}  // namespace codegen_test
