// The start of the code: the header comment, the includes or usings, the
// inference library's declarations and the NinjaScript class opening; then the
// declaration blocks, the NinjaScript methods, the main-code preamble, the
// condition statements and the network code.

#include "codegen/CodeWriter.h"
#include "codegen/CodeLiterals.h"
#include "core/CodeVocabulary.h"
#include "core/UtilitiesNumberText.h"
#include "genome/GenomeTexts.h"
#include "genome/QWGenome.h"
#include "platform/WideString.h"

namespace {

// Builds the first part of the strategy text, from the header comment to the network call, by
// running the section writers in the order in which their output must appear. All of them append
// to the shared CodeText, which the header comment starts afresh. The include step then adds what
// the chosen platform needs before any declaration, and for NinjaScript it leaves the namespace
// and class open for the sections that follow. Statement lists collected earlier are used up on
// the way and emptied at the end.
std::wstring DateText(const platform::DateTime& date) { return date.Format(L"%x"); }
std::wstring DateTimeText(const platform::DateTime& date) { return date.Format(L"%x %X"); }

}  // namespace

// Setting the deep-network flag is not enough: a network with zero inputs gets no library
// declarations. The net is fetched only after one of the flags is found set.
bool CodeWriter::UsesDNN() const {
  QWGenome& genome = *Genome;
  return (genome.IsDNN != 0 || genome.CodeSettings.IncludeDNN != 0) && genome.GetNeuralNet()->GetNumInputs() > 0;
}

// The sequence is the layout of the generated code, so moving a call moves its section.
// WriteHeaderComment must stay first because it assigns CodeText instead of appending, which would
// wipe out anything written before it.
void CodeWriter::WriteHeaderAndSetup(const std::wstring& projectName) {
  WriteHeaderComment(projectName);
  WriteIncludesAndLibraries(projectName);
  WriteDeclarationBlocks();
  WriteNinjaMethods();
  WriteMainPreamble();
  WriteConditions();
  WriteNetworkCode();
  // The collected pieces are emptied only after the writers have run. WriteMainPreamble reads
  // AtrStmts and EntryPriceStmts, so clearing them sooner would drop those statements, and keeping
  // them would repeat them in a second run.
  CondVarsText.clear();
  AtrVarsText.clear();
  PriceVarsText.clear();
  SizingVarsText.clear();
  GlobalVarsText.clear();
  AtrStmts.clear();
  EntryPriceStmts.clear();
}

// Everything up to the closing mark is one block comment in the target language. Market
// descriptions and the project name therefore pass through the safe lambda before they are added.
void CodeWriter::WriteHeaderComment(const std::wstring& projectName) {
  QWGenome& genome = *Genome;
  // Texts from the user's files and folders: they must not end the comment.
  auto safe = [this](const std::wstring& text) { return CommentSafeText(text, CodeType); };

  CodeText = BlockCommentOpen + L" Trading Strategy Code\r\n";
  CodeText += platform::FormatW(L" Population member: %d\r\n", genome.MemberNumber);
  CodeText += platform::FormatW(L" Max bars back: %d\r\n\r\n", genome.BarsBack);
  const std::wstring version = FormatVersionDigits(genome.Version, 4, 0);
  // A strategy changed in the editor shows two versions, the editor's and that of the program that
  // built it; otherwise one is enough.
  if (genome.EditedInEditor != 0)
    CodeText += L" Created in Quenlor Editor version " + FormatVersionDigits(genome.EditorVersion, 4, 0) +
                L" (Quenlor Varkel version " + version + L")\r\n";
  else
    CodeText += L" Created by: Quenlor Varkel version " + version + L"\r\n";
  CodeText += L" Created:    " + DateTimeText(genome.CreatedTime) + L"\r\n\r\n";
  CodeText += L" Scripting language: " + CodeTypeName(CodeType) + L"\r\n\r\n";

  // The header lists the markets of the build. InitLanguage takes its session times and lot size
  // from EvalMarkets instead, so the two may differ.
  const GPMarkets& markets = genome.BuildMarkets;
  const std::int32_t count = markets.GetNumMarkets();
  for (std::int32_t i = 0; i < count; ++i) {
    const MarketData& market = markets.GetMarket(i);
    const std::wstring description = safe(MarketDescription(market.symbol.SymbolType, market.symbol.Symbol,
                                                            market.barType, market.barSize, market.dataSeries));
    const std::wstring about = safe(market.symbol.Description);
    if (count == 1) {
      CodeText += L" Symbol:  " + description + L"\r\n";
      if (!about.empty()) CodeText += L"          (" + about + L")\r\n";
    } else {
      // The label follows the data series and not the position in the list: series 0 is the
      // primary one, and series 1 is shown as Data2 because the platforms count data streams from
      // 1. Only the "Symbols:" heading depends on i.
      const std::wstring label =
          market.dataSeries == 0 ? L"Primary: " : platform::FormatW(L"Data%d: ", market.dataSeries + 1);
      CodeText += (i == 0 ? L" Symbols:  " : L"           ") + label + description + L"\r\n";
      if (!about.empty()) CodeText += L"           (" + about + L")\r\n";
    }
  }
  if (count > 0) CodeText += L"\r\n";

  // Build dates are left out for a strategy that was edited by hand, since its rules are then no
  // longer just the result of that build.
  if (genome.EditedInEditor == 0) {
    platform::DateTime start, end;
    markets.GetSegmentDates(start, end, 0, genome.BuildSettings);
    CodeText += L" Build dates: " + DateText(start) + L" to " + DateText(end) + L"\r\n\r\n";
  }
  if (genome.BuildSettings.TryBarSizes != 0)
    CodeText += L" Optimal intraday bar size: " + platform::FormatW(L"%d", genome.OptimalBarSize) + L" minutes\r\n\r\n";
  // An empty project name means the project was not saved yet. The closing mark is added in the
  // same statement, so further header lines belong above it.
  CodeText += L" Project file: " + (projectName.empty() ? std::wstring(L"unsaved file") : safe(projectName)) +
              BlockCommentClose;
}

// Each platform takes its own path. MQL4, AFL and EasyLanguage are finished at the early return;
// the rest of the method is for NinjaScript alone.
void CodeWriter::WriteIncludesAndLibraries(const std::wstring& projectName) {
  const bool dnn = UsesDNN();
  if (CodeType == kCodeMQL4) {
    CodeText += L"#include <QuenlorVarkelInclude.mqh>\r\n\r\n";
    // STRATORDERID is the identifier that the generated OnTick later hands to ManageOrders, so the
    // define has to stand before that code.
    CodeText += L"#define STRATORDERID  " + BuildDateText() + L"\r\n";
  } else if (CodeType == kCodeAFL) {
    CodeText += L"#include <QWVarkelCommon.afl>\r\n";
  }

  if (CodeType == kCodeNT7) {
    for (const wchar_t* line : {L"\r\n#region Using declarations\r\n", L"using System;\r\n",
                                L"using System.ComponentModel;\r\n", L"using System.Diagnostics;\r\n",
                                L"using System.Drawing;\r\n", L"using System.Drawing.Drawing2D;\r\n",
                                L"using System.Xml.Serialization;\r\n"})
      CodeText += line;
    // DllImport lives in System.Runtime.InteropServices, so this using goes with the import
    // declarations written further down and is needed only for a deep network.
    if (dnn) CodeText += L"using System.Runtime.InteropServices;\r\n";
    for (const wchar_t* line : {L"using NinjaTrader.Cbi;\r\n", L"using NinjaTrader.Data;\r\n",
                                L"using NinjaTrader.Indicator;\r\n", L"using NinjaTrader.Strategy;\r\n",
                                L"#endregion\r\n"})
      CodeText += line;
  } else if (CodeType == kCodeNT8) {
    for (const wchar_t* line :
         {L"\r\n#region Using declarations\r\n", L"using System;\r\n", L"using System.Globalization;\r\n",
          L"using System.Collections.Generic;\r\n", L"using System.ComponentModel;\r\n",
          L"using System.ComponentModel.DataAnnotations;\r\n", L"using System.Linq;\r\n", L"using System.Text;\r\n",
          L"using System.Threading.Tasks;\r\n", L"using System.Windows;\r\n", L"using System.Windows.Input;\r\n",
          L"using System.Windows.Media;\r\n", L"using System.Xml.Serialization;\r\n"})
      CodeText += line;
    if (dnn) CodeText += L"using System.Runtime.InteropServices;\r\n";
    for (const wchar_t* line :
         {L"using NinjaTrader.Cbi;\r\n", L"using NinjaTrader.Gui;\r\n", L"using NinjaTrader.Gui.Chart;\r\n",
          L"using NinjaTrader.Gui.SuperDom;\r\n", L"using NinjaTrader.Gui.Tools;\r\n", L"using NinjaTrader.Data;\r\n",
          L"using NinjaTrader.NinjaScript;\r\n", L"using NinjaTrader.Core.FloatingPoint;\r\n",
          L"using NinjaTrader.NinjaScript.Indicators;\r\n", L"using NinjaTrader.NinjaScript.DrawingTools;\r\n",
          L"#endregion\r\n"})
      CodeText += line;
  }

  const std::wstring folder(CodeVocabulary::InferenceLibraryFolder);
  // TradeStation has a library of its own; the other modern EasyLanguage types share the second
  // one. The path goes in with single backslashes here, as EasyLanguage strings have no backslash
  // escapes.
  if (dnn && IsModernEasyLanguageCode(CodeType)) {
    const std::wstring path = folder + std::wstring(CodeType == kCodeTradeStation ? CodeVocabulary::InferenceLibraryTS
                                                                                  : CodeVocabulary::InferenceLibraryMC);
    CodeText += L"\r\nexternal: \"" + path + L"\", int, \"" + std::wstring(CodeVocabulary::DNNInit) +
                L"\", int, int, int, int, String;\r\n";
    // The parameter list has to match the call that WriteNetworkCode writes: self, the current
    // bar, and the name of the input array as a string.
    CodeText += L"external: \"" + path + L"\", double, \"" + std::wstring(CodeVocabulary::DNNInference) +
                L"\", IEasyLanguageObject, int, String;\r\n";
  }

  if (!IsNinjaScriptCode(CodeType)) return;
  // This fills StrategyName, and the reference below reads the result. The class name and, for
  // NinjaTrader 7, the description depend on it.
  MakeStrategyName(projectName);
  const std::wstring& name = StrategyName;
  if (CodeType == kCodeNT7) {
    CodeText += L"\r\nnamespace NinjaTrader.Strategy\r\n{\r\n";
    CodeText += Indent(1) + L"/// <summary>\r\n";
    CodeText += Indent(1) + L"/// Quenlor Varkel strategy " + name + L".\r\n";
    CodeText += Indent(1) + L"/// </summary>\r\n";
    CodeText += Indent(1) + L"[Description(\"Quenlor Varkel strategy " + name + L".\")]\r\n";
  } else {
    CodeText += L"\r\nnamespace NinjaTrader.NinjaScript.Strategies\r\n{\r\n";
  }
  CodeText += Indent(1) + L"public class " + name + L" : Strategy\r\n";
  // The braces of the namespace and the class are not closed in this method, because the
  // declarations and methods written next belong inside them.
  CodeText += Indent(1) + L"{\r\n";
  if (dnn) {
    // The path ends up in an ordinary C# string literal, where a backslash starts an escape, so
    // each one is doubled: a\b is written as a\\b.
    const std::wstring path =
        platform::ReplaceAllW(folder, L"\\", L"\\\\") + std::wstring(CodeVocabulary::InferenceLibraryMC);
    // The two imports use different calling conventions, StdCall here and Cdecl for the inference
    // function. Each must agree with its function in the library; a mismatch can upset the stack
    // at run time.
    CodeText += Indent(2) + L"[DllImport(\"" + path + L"\", CallingConvention = CallingConvention.StdCall)]\r\n";
    CodeText += Indent(2) + L"public static extern int " + std::wstring(CodeVocabulary::DNNInit) +
                L"(int ninputs, int nlayers, int nnodes, int nlookback, String wgtfile);\r\n";
    CodeText += L"\r\n" + Indent(2) + L"[DllImport(\"" + path + L"\", CallingConvention = CallingConvention.Cdecl)]\r\n";
    // WriteNetworkCode passes its arguments in this order: the close, the bar number, the input
    // array. A change to the signature has to be made in both places.
    CodeText += Indent(2) + L"public static extern double " + std::wstring(CodeVocabulary::DNNInferenceNT) +
                L"(double close, int bar, double[] inputs);\r\n\r\n";
  }
}
