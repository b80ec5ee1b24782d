// The network's inputs on the current bar and its call: the platform's NNCompute
// over the strategy's weights for a network indicator, the inference library for
// a deep network. AFL gets the inputs only; its call is written in the bar loop.

#include "codegen/CodeWriter.h"
#include "core/CodeVocabulary.h"
#include "genome/QWGenome.h"
#include "platform/WideString.h"

namespace {

// Writes the network's part of the main code in three steps: the helper variables the inputs rely
// on, the input values, then the call. Variables are numbered by their place in the statement
// list, and NNInputVars and NNHelperVars pick from it by index. An ordinary network also gets its
// weights copied into an array, while a deep one is guarded by the check that the library started.
// The conditions must be written before this, because inputs from secondary series are read
// through variables set there.
std::wstring V(std::wstring_view name) { return std::wstring(name); }

}  // namespace

void CodeWriter::WriteNetworkCode() {
  QWGenome& genome = *Genome;
  if (genome.HasNeuralNet() == 0) return;
  const GPSettings& code = genome.CodeSettings;
  const bool easyLanguage = IsEasyLanguageCode(CodeType);
  const bool mql4 = CodeType == kCodeMQL4;
  const bool afl = CodeType == kCodeAFL;
  const bool ninja = IsNinjaScriptCode(CodeType);
  const std::int32_t k = SeriesIndent;
  // Only a short-only strategy uses the short statements. One that trades both sides feeds the
  // network from the long list, with L in the variable names.
  const bool shortSide = code.MarketSides == 1;
  const StringList& vars = shortSide ? VarStmtsS : VarStmtsL;
  const GPArrayF<std::int32_t>& series = shortSide ? VarSeriesS : VarSeriesL;
  const wchar_t* letter = shortSide ? L"S" : L"L";
  const bool deep = genome.IsDNN != 0 || code.IncludeDNN != 0;
  const std::int32_t n = genome.GetNumNNInputs();
  const std::int32_t w = genome.GetNumNNWeights();
  const std::wstring P = mql4 ? Indent(3) : ninja ? Indent(k + 4) : std::wstring();
  auto comment = [this](const wchar_t* text) { return CommentOpen + text + CommentClose; };
  auto variable = [&](std::int32_t j) {
    // Indexes start at 0 and names at 1, so the statement at index 0 belongs to the variable
    // numbered 1.
    return platform::FormatW(L"%ls%ls%d", std::wstring(CodeVocabulary::Var).c_str(), letter, j + 1);
  };
  auto statement = [&](std::int32_t j) {
    // An index outside the list gives an empty text instead of a read past its end.
    return j >= 0 && j < static_cast<std::int32_t>(vars.size()) ? vars[j] : std::wstring();
  };
  std::wstring& out = CodeText;

  out += L"\r\n" + P + comment(L"Neural network inputs");
  const std::wstring inputs = V(CodeVocabulary::NNInputs) + platform::FormatW(L"[%d]", n);
  if (easyLanguage) out += L"Array: " + inputs + L"(0);\r\n";
  else if (mql4) out += Indent(3) + L"double " + inputs + L";\r\n";

  // The other statements of the input trees; with secondary series the
  // condition section wrote them in their series' context.
  if (NNHelperVars.count > 0 && !afl && !ninja) out += L"\r\n";
  bool wroteHelper = false;
  for (std::int32_t i = 0; i < NNHelperVars.count; ++i) {
    const std::int32_t j = NNHelperVars[i];
    const std::wstring name = variable(j);
    if (ninja || afl) {
      // In NinjaScript and AFL these assignments already exist when there are secondary series,
      // and writing them here would run them on the wrong series.
      if (SecondarySeries != 0) continue;
      // NinjaTrader 7 stores a series value with Set, NinjaTrader 8 by assigning to index 0.
      if (CodeType == kCodeNT7) out += P + name + L".Set(" + statement(j) + L");\r\n";
      else if (CodeType == kCodeNT8) out += P + name + L"[0] = " + statement(j) + L";\r\n";
      else out += name + L" = " + statement(j) + L";\r\n";
    } else {
      out += (mql4 ? Indent(3) + L"double " : P) + name + L" = " + statement(j) + L";\r\n";
    }
    wroteHelper = true;
  }
  if (wroteHelper) out += L"\r\n";

  for (std::int32_t i = 0; i < NNInputVars.count; ++i) {
    const std::int32_t j = NNInputVars[i];
    // AFL has a separate variable for each input, numbered from 1; the other platforms fill array
    // elements from 0. The third input is thus number 3 in AFL and element [2] elsewhere.
    const std::wstring target = afl ? platform::FormatW(L"%ls%d = ", std::wstring(CodeVocabulary::NNInput).c_str(), i + 1)
                                    : V(CodeVocabulary::NNInputs) + platform::FormatW(L"[%d] = ", i);
    std::wstring value = statement(j);
    // Series 1 is the primary one. An input from another series cannot be worked out here in
    // NinjaScript or AFL, so its variable is read instead of repeating the statement.
    const bool secondary = j >= 0 && j < series.count && series[j] != 1;
    if ((ninja || afl) && secondary) {
      value = variable(j);
      if (ninja) {
        value += L"[0]";
      } else {
        // If AFL has expanded the variable to the primary time frame, the expanded name is used.
        // The suffix follows the number directly, so variable 1 is not mistaken for variable 12.
        const std::wstring expanded = value + V(CodeVocabulary::Exp);
        for (const std::wstring& expansion : AflExpansions)
          if (expansion.find(expanded) != std::wstring::npos) value = expanded;
      }
    }
    out += P + target + value + L";\r\n";
  }

  if (!afl) {
    out += L"\r\n";
    out += P;
    if (deep) {
      if (CodeType != kCodeTS2000i) out += comment(L"Evaluate DNN function");
    } else {
      out += comment(L"Evaluate neural network function");
    }
  }

  const std::wstring weights = V(CodeVocabulary::NNWeights);
  if (!deep && (easyLanguage || mql4 || ninja)) {
    const std::wstring declared = weights + platform::FormatW(L"[%d]", w);
    if (easyLanguage)
      out += L"Array: " + declared + L"(0);\r\n" + L"Var: " + V(CodeVocabulary::NNOutput) + L"(0);\r\n\r\n";
    else if (mql4)
      out += Indent(3) + L"double " + declared + L";\r\n\r\n";
    // Weight inputs are numbered from 1 and array elements from 0: element [0] takes weight 1, and
    // w weights end at [w - 1].
    for (std::int32_t m = 0; m < w; ++m)
      out += P + weights + platform::FormatW(L"[%d] = ", m) + V(CodeVocabulary::Wgt) + platform::FormatW(L"%d;\r\n", m + 1);
    out += L"\r\n";
  }

  std::wstring call;
  if (!deep) {
    std::wstring f = (ninja ? L"QW_" : L"") + V(CodeVocabulary::NNCompute);
    // The function with a 2 in its name is called when the weights match the network's layout.
    // Both take the same arguments: inputs, their count, weights, their count, and the lookback.
    f += genome.NNWeightsMatchLayout() != 0 ? L"2(" : L"(";
    call = V(CodeVocabulary::NNOutput) + L" = " + f + V(CodeVocabulary::NNInputs) + platform::FormatW(L", %d, ", n) +
           weights + platform::FormatW(L", %d, %d);\r\n", w, genome.InputLookback);
  } else if (ninja) {
    // The bar number is shifted by BTAdjust, as is the index in CloseText, so the close and the
    // bar passed to the library belong together.
    const std::wstring x = V(CodeVocabulary::DNNInferenceNT) + L"(" + CloseText + L", CurrentBar - " +
                           V(CodeVocabulary::BTAdjust) + L", " + V(CodeVocabulary::NNInputs) + L")";
    call = CodeType == kCodeNT7 ? V(CodeVocabulary::DNNPrice) + L".Set(" + x + L");\r\n"
                                : V(CodeVocabulary::DNNPrice) + L"[0] = " + x + L";\r\n";
  } else if (CodeType != kCodeTS2000i) {
    // The library receives the name of the input array and not its values; with self it can look
    // the array up in the running strategy. The name must therefore match the array declared
    // above.
    call = V(CodeVocabulary::DNNPrice) + L" = " + V(CodeVocabulary::DNNInference) + L"(self, CurrentBar, \"" +
           V(CodeVocabulary::NNInputs) + L"\");\r\n";
  }

  // AFL calls the network in its bar loop: a guard here would take the next
  // statement written as its body.
  if (deep && CodeType != kCodeTS2000i && !afl) {
    // The declaration has to come before the guard. Written after it, it would stand between the
    // condition and the call.
    if (CodeType == kCodeTradeStation || CodeType == kCodeMultiCharts)
      out += L"Var:" + Indent(1) + V(CodeVocabulary::DNNPrice) + L" (0);\r\n\r\n";
    if (ninja) out += Indent(k + 4);
    // The guard opens no block, so just the next statement depends on it. Nothing may be written
    // between this line and the call.
    out += IfOpen + V(CodeVocabulary::InitOK) + EqualsText + L"1" + IfClose + Indent(1);
  }
  // For MQL4 the result is declared by the call itself. An empty call, as for a deep network in
  // TradeStation 2000i, adds nothing.
  if (mql4) call = Indent(3) + L"double " + call;
  else if (ninja) call = Indent(k + 4) + call;
  if (!afl && !call.empty()) out += call;
}
