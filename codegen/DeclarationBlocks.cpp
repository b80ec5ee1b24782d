// The declaration texts under their comments, the EasyLanguage start-up of the
// deep network, and the NinjaScript member variables.

#include "codegen/CodeLiterals.h"
#include "codegen/CodeWriter.h"
#include "core/CodeVocabulary.h"
#include "genome/QWGenome.h"
#include "platform/WideString.h"

namespace {

// Assembles the declaration part of the generated strategy by appending to CodeText in output
// order. It works from the texts that WriteDeclarations prepares, puts a heading above them, and
// adds the deep-network start-up and a few NinjaScript members itself. On the way it derives
// SecondarySeries and SeriesIndent, which set the nesting of code written later, so it has to run
// after WriteDeclarations and before WriteEntryOrders.
std::wstring V(std::wstring_view name) { return std::wstring(name); }

}  // namespace

void CodeWriter::WriteDeclarationBlocks() {
  QWGenome& genome = *Genome;
  const GPSettings& code = genome.CodeSettings;
  const bool ninja = IsNinjaScriptCode(CodeType);
  const std::int32_t level = ninja ? 2 : 0;
  auto comment = [this](const wchar_t* text) { return CommentOpen + text + CommentClose; };
  const bool dnn = UsesDNN();
  // Tracks whether something already stands below the #region line in NT8 output, where the inputs
  // are left out. The blocks for average true range and prices use it to avoid starting the region
  // with a blank line.
  bool wroteNinjaBlock = false;

  if (ninja) CodeText += Indent(2) + L"#region Variables\r\n";
  if (!InputsText.empty()) {
    if (!ninja) CodeText += L"\r\n";
    if (CodeType != kCodeNT8) CodeText += Indent(level) + comment(L"Strategy inputs") + InputsText;
  }
  if (CodeType == kCodeAFL && (SizingMethod == 2 || SizingMethod == 3 || SizingMethod == 5))
    CodeText += L"\r\nSetOption(\"InitialEquity\", " + EquityInputName + L");\r\n";

  if (dnn && IsModernEasyLanguageCode(CodeType)) {
    CodeText += L"\r\n" + comment(L"Initialize deep neural network (DNN)") + L"Var:" + Indent(1) + V(CodeVocabulary::InitOK) +
                L" (0);\r\n";
    const PRNeuralNet& net = *genome.GetNeuralNet();
    const std::wstring arguments =
        platform::FormatW(L"(%d, %d, %d, %d, \"", net.GetNumInputs(), net.GetNumLayers(), net.GetNodesPerLayer(),
                          net.lookBack) +
        EasyLanguageStringText(net.WeightFilePath()) + L"\");\r\n";
    // The network is initialized on the first bar. InitOK starts at 0 and takes the result of the
    // call, so a result of 0 prints the warning about the weights file.
    CodeText += L"\r\n" + IfOpen + L"BarNumber <= 1" + ThenBegin;
    CodeText += Indent(1) + V(CodeVocabulary::InitOK) + L" = " + V(CodeVocabulary::DNNInit) + arguments;
    CodeText += L"\r\n" + Indent(1) + IfOpen + V(CodeVocabulary::InitOK) + L" = 0" + ThenBegin;
    CodeText += Indent(2) + L"Print(\"Warning: DNN initialization failed. Check location of weights file.\");\r\n";
    // Two block ends are needed: the first closes the InitOK test, the second the BarNumber test
    // around it.
    CodeText += Indent(1) + BlockEnd + BlockEnd;
  } else if (dnn && ninja) {
    if (CodeType == kCodeNT7) CodeText += L"\r\n";
    CodeText += Indent(level) + comment(L"Variable for initializing deep neural network (DNN)") + Indent(level) +
                L"int " + V(CodeVocabulary::InitOK) + L" = 0;\r\n";
    wroteNinjaBlock = true;
  }

  if (CodeType == kCodeMQL4 && !GlobalVarsText.empty())
    CodeText += L"\r\n" + comment(L"Global strategy variables") + GlobalVarsText;
  if (!AtrVarsText.empty()) {
    if (!(CodeType == kCodeNT8 && !wroteNinjaBlock)) CodeText += L"\r\n";
    CodeText += Indent(level) + comment(L"Variables for average true range for entry and exit orders") + AtrVarsText;
    wroteNinjaBlock = true;
  }
  if (!PriceVarsText.empty()) {
    if (CodeType == kCodeMQL4) {
      CodeText += L"\r\n" + comment(L"Variables for exit prices") + PriceVarsText;
    } else {
      if (CodeType != kCodeNT8 || wroteNinjaBlock) CodeText += L"\r\n";
      CodeText += Indent(level) + comment(L"Variables for entry and exit prices") + PriceVarsText;
    }
  }
  if (!CondVarsText.empty())
    CodeText += L"\r\n" + Indent(level) + comment(L"Variables for entry and exit conditions") + CondVarsText;
  if (!SizingVarsText.empty())
    CodeText += L"\r\n" + Indent(level) + comment(L"Variables for position sizing") + SizingVarsText;
  if (ninja) {
    CodeText += L"\r\n" + Indent(2) + comment(L"Variable for back-test bar reference adjustment");
    CodeText += Indent(2) + L"int " + V(CodeVocabulary::BTAdjust) + L" = 1;\r\n";
  }

  SecondarySeries = 0;
  // NinjaScript looks at the series recorded while its variables were declared; the other
  // languages record none there and use the series of the variable statements. Series 1 is the
  // primary one, so a list such as 1, 1, 2 gives 1 here and a list of ones gives 0.
  if (ninja) SecondarySeries = SeriesVarSeries.FirstOtherThan(1) != 1 ? 1 : 0;
  else SecondarySeries = VarSeriesL.FirstOtherThan(1) != 1 || VarSeriesS.FirstOtherThan(1) != 1 ? 1 : 0;
  // OrderLevel adds this value, which moves NinjaScript order code one level deeper when a
  // secondary series is used.
  SeriesIndent = SecondarySeries;

  if (CodeType == kCodeNT7 && SecondarySeries != 0) {
    CodeText += L"\r\n" + Indent(2) + comment(L"Variable to control allocation of array variables for secondary series");
    CodeText += Indent(2) + L"bool " + V(CodeVocabulary::SecondaryDefined) + L" = false;\r\n";
  }
  const bool network = genome.HasNeuralNet() != 0;
  if (ninja && network) {
    const bool deep = genome.IsDNN != 0 || code.IncludeDNN != 0;
    CodeText += L"\r\n" + Indent(level) +
                comment(deep ? L"Variables for DNN" : L"Variables for neural network indicator");
    CodeText += Indent(level) + L"double[] " + V(CodeVocabulary::NNInputs) +
                platform::FormatW(L" = new double[%d];\r\n", genome.GetNumNNInputs());
    if (deep) {
      CodeText += Indent(level) + (CodeType == kCodeNT7 ? L"DataSeries " : L"Series<double> ") +
                  V(CodeVocabulary::DNNPrice) + L";\r\n";
      // The name and its series number go into two parallel lists, so both additions must stay
      // together. Series 1 is primary and agrees with the SecondarySeries value already chosen
      // above.
      SeriesVarNames.push_back(V(CodeVocabulary::DNNPrice));
      SeriesVarSeries.Add(1);
    } else {
      CodeText += Indent(level) + L"double[] " + V(CodeVocabulary::NNWeights) +
                  platform::FormatW(L" = new double[%d];\r\n", genome.GetNumNNWeights());
      CodeText += Indent(level) + L"double " + V(CodeVocabulary::NNOutput) + L";\r\n";
    }
  }
  if (ninja) CodeText += Indent(level) + L"#endregion\r\n";
}
