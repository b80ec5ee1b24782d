/*
 * Holds the ribbon's fixed content as tables built in code: tabs with their panels and controls,
 * the application menu, galleries, themes, shortcuts and the prompt texts. Small builder functions
 * make the elements, MakeCategories assembles them, and accessors hand out const references to
 * function-local statics that are filled on first use and then stay unchanged. The command id ties
 * the tables together: an element carries the id, and PromptOf looks up the prompt and title for
 * it in StringTable. FindElement goes the other way, from an id back to its element. Because the
 * tables live until the program ends, references and pointers into them can be kept.
 */
#include "app/frame/RibbonLayout.h"

#include <algorithm>
#include <cwctype>
#include <map>

#include "app/frame/CommandIds.h"

namespace ribbon {
namespace {

using K = RibbonElementKind;

// Leaves kind at the default of RibbonElement, so a gallery is made by calling this and then
// changing kind. Either image index may be -1, which is no position in an image list, as for Build
// with 2 and -1. The popup argument is given only for some buttons, such as 402 for GP Settings;
// the others keep 0.
RibbonElement Button(int id, std::wstring text, std::wstring keyTip, int small, int large, int popup = 0) {
  RibbonElement e;
  e.id = id;
  e.text = std::move(text);
  e.keyTip = std::move(keyTip);
  e.smallImage = small;
  e.largeImage = large;
  e.popupDialog = popup;
  return e;
}

// Builds the elements that need no images: labels, check boxes, radio buttons, separators and,
// through Edit, the edit controls. The image fields keep their defaults. A group of 0 means that
// no group was asked for.
RibbonElement Of(K kind, int id, std::wstring text, std::wstring keyTip, int group = 0, std::wstring tooltip = {}) {
  RibbonElement e;
  e.kind = kind;
  e.id = id;
  e.text = std::move(text);
  e.keyTip = std::move(keyTip);
  e.group = group;
  e.tooltip = std::move(tooltip);
  return e;
}

// The name is stored as the element's text, although the visible caption is a separate Label
// beside the control. CommandName depends on it: Min Size has no entry in StringTable, so this
// text is the only name it can be listed by.
RibbonElement Edit(int id, std::wstring name, int width, int group, std::wstring keyTip = {}) {
  RibbonElement e = Of(K::Edit, id, std::move(name), std::move(keyTip), group);
  e.width = width;
  return e;
}

// Takes the element by value and returns the changed copy, so a Button call can be wrapped in
// place. It exists because Button has no group parameter, unlike Of and Edit.
RibbonElement Grouped(RibbonElement e, int group) {
  e.group = group;
  return e;
}

// The id of 0 keeps separators out of FindElement and out of the command lists of the Customize
// dialog.
RibbonElement Separator() { return Of(K::Separator, 0, L"", L""); }

// The order of the push_back calls is part of the saved data: hidden tabs are stored as indexes
// into this vector, so 2 means Position Sizing. A category inserted before an existing one would
// make stored indexes hide a different tab, whereas one added at the end leaves them valid.
std::vector<RibbonCategory> MakeCategories() {
  std::vector<RibbonCategory> all;
  // Key tips must differ within one tab, which is why the second Pause button takes V when P is
  // already used by Pause/Resume. The panel strings start with z, and no control uses Z, so the
  // two kinds cannot collide. Image numbers start again at 0 with each category and may be shared
  // inside one: both Build buttons use small image 2, both pause buttons 3 and both cancel buttons
  // 4.
  all.push_back({L"&Build",
                 {{L"Build Strategies", L"zb",
                   {Button(cmd::kStrategyVarkel, L"Strategy Varkel", L"S", 0, 0),
                    Button(cmd::kBuildSymbols, L"Build Symbols", L"Y", 1, 1),
                    Button(cmd::kBuild, L"Build", L"B", 2, -1),
                    Button(cmd::kPauseResume, L"Pause/Resume", L"P", 3, -1),
                    Button(cmd::kCancelBuild, L"Cancel", L"C", 4, -1)}},
                  {L"Build Settings", L"zs",
                   {Button(cmd::kGPSettings, L"GP Settings", L"G", 8, 8, 402),
                    Button(cmd::kBuildMetrics, L"Build Metrics", L"M", 7, 7),
                    Button(cmd::kStressTesting, L"Stress Testing", L"T", 9, 9, 403),
                    Button(cmd::kLockOptions, L"Lock Options", L"K", 14, 14, 442)}},
                  {L"Strategy Components", L"zc",
                   {Button(cmd::kIndicators, L"Indicators", L"I", 5, 5, 324),
                    Button(cmd::kOrderTypes, L"Order Types", L"O", 6, 6, 325)}},
                  {L"Strategy Options", L"zo",
                   {Button(cmd::kStrategyLogic, L"Strategy Logic", L"L", 10, 10, 401),
                    Button(cmd::kNeuralNetIndicator, L"Neural Net Indicator", L"N", 11, 11, 366),
                    Button(cmd::kParameterRanges, L"Parameter Ranges", L"R", 12, 12, 400)}},
                  {L"Market Sides", L"zm",
                   {Of(K::Radio, cmd::kLongOnly, L"Long Only", L"1"),
                    Of(K::Radio, cmd::kShortOnly, L"Short Only", L"2"),
                    Of(K::Radio, cmd::kLongShort, L"Long/Short", L"3")}},
                  {L"Quenlor Editor", L"ze", {Button(cmd::kOpenEditor, L"Open Editor", L"E", 13, 13)}},
                  {L"Market Prediction", L"zp",
                   {Button(cmd::kDeepNNSettings, L"Deep NN Settings", L"D", 18, 18),
                    Button(cmd::kDNNBuild, L"Build", L"U", 2, -1),
                    Button(cmd::kDNNPause, L"Pause/Res", L"V", 3, -1),
                    Button(cmd::kDNNCancel, L"Cancel", L"W", 4, -1),
                    Button(cmd::kDNNRetrain, L"Retrain", L"A", 15, -1),
                    Button(cmd::kDNNFineTune, L"Fine Tune", L"F", 16, -1),
                    Button(cmd::kDNNEvaluate, L"Evaluate", L"H", 17, -1)}}}});

  // A gallery needs images as well as its own kind, and neither builder sets both, so the element
  // is finished here before it is copied into the nested list below. Its choices are not stored in
  // the element; they come from CodeTypeGallery.
  RibbonElement codeType = Button(cmd::kCodeType, L"Code Type", L"T", 5, 5);
  codeType.kind = K::Gallery;
  // Labels have id 0 because they carry no command, and they share a group number with the edit
  // control they describe, as Starting Equity and its label share 1. Group numbers count per panel
  // only: the label and edit control in Significance Test use 1 again without being tied to these.
  all.push_back(
      {L"&Evaluation",
       {{L"Evaluate Strategies", L"ze",
         {Button(cmd::kEvaluationSymbols, L"Evaluation Symbols", L"Y", 0, 0),
          Button(cmd::kEvaluate, L"Evaluate", L"E", 1, 1), Button(cmd::kEvaluateAll, L"Evaluate All", L"A", 2, 2),
          Button(cmd::kCancelEvaluation, L"Cancel", L"C", 3, 3)}},
        {L"Simulation Settings", L"zs",
         {Of(K::Label, 0, L"Starting Equity: ", L"", 1, L"Enter starting account equity for back-testing simulation."),
          Edit(cmd::kStartingEquity, L"Starting Equity", 80, 1),
          Of(K::CheckBox, cmd::kApplyStressTests, L"Apply stress tests/Monte Carlo analysis", L"S"),
          Of(K::CheckBox, cmd::kOptimalBarSize, L"Use optimal bar size if applicable", L"O"), Separator(),
          Button(cmd::kOrderPlacing, L"Order Placing Options", L"L", 4, 4, 423)}},
        {L"Code Type", L"zc", {codeType}},
        {L"Significance Test", L"zt",
         {Of(K::Label, 0, L"Number of Samples: ", L"", 1,
             L"Enter number of samples for sampling distribution of fitness."),
          Edit(cmd::kNumberOfSamples, L"Number of Samples", 30, 1),
          Of(K::CheckBox, cmd::kRunTestAfterBuild, L"Run test after each build", L"R"),
          Button(cmd::kSignificanceTest, L"Run Significance Test", L"P", 6, -1)}}}});

  // The six method buttons have an empty text, so CommandName can only find their names in
  // StringTable, for example "Fixed Size". Removing one of those entries would leave the command
  // without a name and drop it from the Customize lists. Groups 1 and 2 hold three methods each,
  // and group 3 holds the parameter label with its edit control.
  all.push_back(
      {L"&Position Sizing",
       {{L"Position Sizing Method", L"zm",
         // Three methods a row, so that each shows its whole name.
         {Grouped(Button(cmd::kSizeFixed, L"", L"S", 0, -1), 1),
          Grouped(Button(cmd::kSizeConstantValue, L"", L"V", 1, -1), 1),
          Grouped(Button(cmd::kSizePercentEquity, L"", L"P", 2, -1), 1),
          Grouped(Button(cmd::kSizeFixedFractional, L"", L"F", 3, -1), 2),
          Grouped(Button(cmd::kSizeFixedRatio, L"", L"D", 4, -1), 2),
          Grouped(Button(cmd::kSizeFixedAmount, L"", L"A", 5, -1), 2),
          Of(K::Label, 0, L"Parameter: ", L"", 3, L"Enter position sizing parameter value for selected method."),
          Edit(cmd::kSizeParameter, L"Parameter Value", 65, 3, L"Q")}},
        {L"Position Sizing Limits", L"zL",
         {Of(K::Label, 0, L"Size Limits: ", L"", 1,
             L"Enter min and max position sizing limits. Size will be restricted to entered range."),
          Edit(cmd::kMinSize, L"Min Size", 65, 1, L"B"), Of(K::Label, 0, L" to ", L"", 1),
          Edit(cmd::kMaxSize, L"Max Size", 65, 1, L"C"),
          Of(K::CheckBox, cmd::kRoundToNearest, L"Round to nearest", L"N", 2,
             L"Check box to trade in increments of entered number of shares/contracts."),
          Edit(cmd::kIncrement, L"Increment", 65, 2, L"I"), Of(K::Label, 0, L"shr/cntr", L"", 2)}},
        {L"Evolve Position Sizing", L"zV",
         {Of(K::Radio, cmd::kDontEvolveSizing, L"Don't evolve; use selected settings", L"3"),
          Of(K::Radio, cmd::kEvolveParameter, L"Evolve parameter only", L"4"),
          Of(K::Radio, cmd::kEvolveMethod, L"Evolve method and parameter", L"5")}},
        {L"Equity Calculation", L"zE",
         {Of(K::Radio, cmd::kAccumulateEquity, L"Accumulate equity trade to trade", L"1"),
          Of(K::Radio, cmd::kEnteredEquity, L"Use entered equity value for each trade", L"2")}},
        {L"Reset", L"zr", {Button(cmd::kRevertSizing, L"Revert to Build Settings", L"R", 6, 0)}}}});

  // Prepared like the Code Type gallery: images from Button, then the kind changed before the
  // element is copied into its panel. Its choices come from InputModeGallery.
  RibbonElement inputMode = Button(cmd::kInputMode, L"Input Mode", L"I", 3, 3);
  inputMode.kind = K::Gallery;
  // The letters here may repeat those of other tabs, since key tips need to differ only inside one
  // tab: S is Status Bar on this tab and Strategy Varkel on Build. A check box added to Show/Hide
  // needs a letter that neither of the other two panels uses.
  all.push_back({L"&View",
                 {{L"Windows", L"zw",
                   {Button(cmd::kWelcome, L"Welcome Screen", L"W", 0, 0),
                    Button(cmd::kProgramOptions, L"Program Options", L"A", 1, 1),
                    Button(cmd::kResetLayout, L"Reset Layout", L"U", 2, 2)}},
                  {L"Show/Hide", L"zs",
                   {Of(K::CheckBox, cmd::kPaneSymbols, L"Symbol Library", L"Y"),
                    Of(K::CheckBox, cmd::kBuildProgress, L"Build Progress", L"E"),
                    Of(K::CheckBox, cmd::kDNNConvergence, L"DNN Convergence", L"V"),
                    Of(K::CheckBox, cmd::kPaneEquityCurve, L"Equity Curve", L"Q"),
                    Of(K::CheckBox, cmd::kPaneStrategyCode, L"Strategy Code", L"C"),
                    Of(K::CheckBox, cmd::kPaneTradeList, L"Trade List", L"L"),
                    Of(K::CheckBox, cmd::kPanePerformanceReport, L"Performance Report", L"P"),
                    Of(K::CheckBox, cmd::kPaneBuildReport, L"Build Report", L"B"),
                    Of(K::CheckBox, cmd::kPaneBuildResults, L"Build Results", L"R"),
                    Of(K::CheckBox, cmd::kPaneTopResults, L"Top Results", L"T"),
                    Of(K::CheckBox, cmd::kTradingOrders, L"Trading Orders", L"O"),
                    Of(K::CheckBox, cmd::kPaneMessages, L"Messages", L"M"),
                    Of(K::CheckBox, cmd::kStatusBar, L"Status Bar", L"S")}},
                  {L"Input Mode", L"zi", {inputMode}}}});

  // Last in the vector, so it has index 4, the highest that LoadRibbonCustomization accepts. A tab
  // added after it raises that limit without further changes, because the limit is taken from the
  // size of this vector.
  all.push_back({L"&Clipboard",
                 {{L"Copy Results to Clipboard", L"zc",
                   {Button(cmd::kCopyEquityCurve, L"Equity Curve", L"C", 0, 0),
                    Button(cmd::kCopyStrategyCode, L"Strategy Code", L"S", 1, 1),
                    Button(cmd::kCopyTradeList, L"Trade List", L"T", 2, 2),
                    Button(cmd::kCopyPerformanceReport, L"Performance Report", L"P", 3, 3),
                    Button(cmd::kCopyBuildReport, L"Build Report", L"B", 4, 4)}}}});
  return all;
}

// Each entry is the long prompt, a line break and the short title, and PromptOf cuts at the first
// break, so a prompt must not contain one itself. Long entries are adjacent literals that the
// compiler joins, which is why the pieces end in a space and the break may sit in the middle of a
// later piece. Were an id entered twice, std::map would keep the first entry and silently ignore
// the second. Titles need not be unique: "Cancel" belongs to three commands.
const std::map<int, std::wstring>& StringTable() {
  static const std::map<int, std::wstring> table = {
      {cmd::kNewProject, L"Create a new document.\nNew"},
      {cmd::kOpenProject, L"Open an existing document.\nOpen"},
      {cmd::kCloseProject, L"Close the active document.\nClose"},
      {cmd::kSaveProject, L"Save the active document.\nSave"},
      {cmd::kSaveProjectAs, L"Save the active document with a new name.\nSave As"},
      {cmd::kSaveDNNs, L"Save selected deep neural network(s).\nSave DNN"},
      {cmd::kEditStrategy, L"Edit selected strategy using Quenlor Editor.\nEdit Strategy"},
      {cmd::kImportStrategies, L"Import strategies from .gpcode files.\nImport"},
      {cmd::kExportStrategies, L"Export strategies to .gpcode files.\nExport"},
      {cmd::kSaveNinjaScript, L"Save NinjaScript strategy code to a file.\nSave Ninja Code"},
      {cmd::kSaveMT4, L"Save MT4 strategy code to a file.\nSave MT4 Code"},
      {cmd::kSaveToPNR, L"Save strategy trades to Pondrel (PNR) file.\nSave to PNR"},
      {cmd::kProperties, L"Display project file properties.\nProject Properties"},
      {cmd::kRibbonOptions, L"Customize ribbon and Quick Access Toolbar.\nOptions"},
      {cmd::kExit, L"Quit the application; prompts to save documents.\nExit"},
      {cmd::kHelpFinder, L"Get help using Varkel.\nVarkel Help (F1)"},
      {cmd::kStrategyVarkel, L"Open or close the Strategy Varkel windows.\nStrategy Varkel"},
      {cmd::kBuildSymbols, L"Select symbols and settings for building strategies.\nSymbol Settings"},
      {cmd::kBuild, L"Start the strategy building process.\nBuild"},
      {cmd::kPauseResume, L"Pause or resume the strategy building process.\nPause/Resume"},
      {cmd::kCancelBuild, L"Cancel the strategy building process.\nCancel"},
      {cmd::kGPSettings,
       L"Select settings for genetic programming (GP), such as population size, number of generations, "
       L"etc.\nGP Settings"},
      {cmd::kBuildMetrics,
       L"Select build objectives and requirements based on performance metrics.\nBuild Metrics"},
      {cmd::kStressTesting, L"Select options for stress testing and Monte Carlo analysis.\nStress Testing"},
      {cmd::kLockOptions, L"Select options for locking parts of strategies during building.\nLock Options"},
      {cmd::kIndicators, L"Select indicators for building trading strategies.\nIndicators"},
      {cmd::kOrderTypes, L"Select types of trading orders for building strategies.\nOrder Types"},
      {cmd::kStrategyLogic, L"Select trading strategy logic options.\nStrategy Logic"},
      {cmd::kNeuralNetIndicator,
       L"Select and configure neural network indicator as an optional entry condition.\nNeural Net Indicator"},
      {cmd::kParameterRanges, L"Select range of values for trading strategy parameters.\nParameter Ranges"},
      {cmd::kOpenEditor, L"Open strategy editor with a new/empty strategy.\nOpen Editor"},
      {cmd::kDeepNNSettings,
       L"Select settings for building, training, and using deep neural networks for price "
       L"prediction.\nDeep NN Settings"},
      {cmd::kDNNBuild,
       L"Start building and training a population of deep neural networks for price prediction.\nBuild"},
      {cmd::kDNNPause, L"Pause or resume the building process.\nPause/Resume"},
      {cmd::kDNNCancel, L"Cancel the current process.\nCancel"},
      {cmd::kDNNRetrain,
       L"Reoptimize weights of selected deep neural network using current settings and symbols.\nRetrain"},
      {cmd::kDNNFineTune,
       L"Optimize weights of selected deep neural network starting with current weight values for selected "
       L"symbols.\nFine Tune"},
      {cmd::kDNNEvaluate,
       L"Evaluate selected deep neural network using current weights (inference) on selected "
       L"symbols.\nEvaluate"},
      {cmd::kEvaluationSymbols, L"Select symbols and settings for evaluating strategies.\nSymbol Settings"},
      {cmd::kEvaluate, L"Evaluate selected member of population.\nEvaluate"},
      {cmd::kEvaluateAll, L"Evaluate all members of population.\nEvaluate All"},
      {cmd::kCancelEvaluation, L"Cancel the strategy evaluation.\nCancel"},
      {cmd::kOrderPlacing, L"Select options for limit orders.\nLimit Order Options"},
      {cmd::kSignificanceTest,
       L"Calculate statistical significance of each strategy. Available for version 2.0 files and newer. "
       L"Click Cancel to stop test.\nSignificance Test"},
      {cmd::kSizeFixed,
       L"The specified size (shares/contracts) is used for each trade. Example: 100 shares per trade.\nFixed "
       L"Size"},
      {cmd::kSizeConstantValue,
       L"Each trade is sized so position has specified value. Example: $1000 per trade.\nConstant Value"},
      {cmd::kSizePercentEquity,
       L"Primarily for stocks. Number of shares is chosen so that position value is equal to specified % of "
       L"equity. Example: 25% of equity.\nPercent of Equity"},
      {cmd::kSizeFixedFractional,
       L"Specified percent of account equity is risked on each trade. Depends on risk per share/contract. "
       L"Example: 4% of equity.\nFixed Fractional"},
      {cmd::kSizeFixedRatio,
       L"The key parameter is the delta, which is the amount of profit per share/contract to increase the "
       L"position size by 1. Example: $7500 per contract.\nFixed Ratio"},
      {cmd::kSizeFixedAmount,
       L"One share/contract is taken for each specified amount of equity. Example: 1 contract per "
       L"$5000.\nFixed Amount of Equity"},
      {cmd::kRevertSizing, L"Copy position sizing settings from selected strategy.\nRevert to Build Settings"},
      {cmd::kWelcome, L"Display common help topics, example projects, and program tips.\nWelcome"},
      {cmd::kProgramOptions, L"Set program options affecting all projects.\nOptions"},
      {cmd::kResetLayout, L"Reset the window layout to the default configuration.\nReset Layout"},
      {cmd::kPaneSymbols, L"Show or hide the Symbol Library.\nSymbol Library"},
      {cmd::kBuildProgress, L"Show or hide the Build Progress window.\nBuild Progress"},
      {cmd::kDNNConvergence,
       L"Show or hide the deep neural network training convergence window.\nDNN Convergence"},
      {cmd::kPaneEquityCurve, L"Show or hide the Equity Curve window.\nEquity Curve"},
      {cmd::kPaneStrategyCode, L"Show or hide the Strategy Code window.\nStrategy Code"},
      {cmd::kPaneTradeList, L"Show or hide the Trade List window.\nTrade List"},
      {cmd::kPanePerformanceReport, L"Show or hide the Performance Report window.\nPerformance Report"},
      {cmd::kPaneBuildReport, L"Show or hide the Build Report window.\nBuild Report"},
      {cmd::kPaneBuildResults, L"Show or hide the Build Results table.\nBuild Results"},
      {cmd::kPaneTopResults, L"Show or hide Top Results table.\nTop Results"},
      {cmd::kTradingOrders, L"Show or hide the window of trading orders for the selected strategy.\nTrading Orders"},
      {cmd::kPaneMessages, L"Show or hide the Messages window.\nMessages"},
      {cmd::kStatusBar, L"Show or hide the status bar.\nStatus Bar"},
      {cmd::kCopyEquityCurve, L"Copy equity curve for selected strategy to the clipboard.\nCopy Equity Curve"},
      {cmd::kCopyStrategyCode, L"Copy strategy code for selected strategy to the clipboard.\nCopy Strategy Code"},
      {cmd::kCopyTradeList, L"Copy trade list for selected strategy to the clipboard.\nCopy Trade List"},
      {cmd::kCopyPerformanceReport,
       L"Copy performance report for selected strategy to the clipboard.\nCopy Performance Report"},
      {cmd::kCopyBuildReport, L"Copy build report for selected strategy to the clipboard.\nCopy Build Report"},
  };
  // Returned by reference to the single static map, so a lookup copies nothing until PromptOf cuts
  // out its two strings.
  return table;
}

}  // namespace

// The ampersand marks the access letter inside the text itself, unlike ribbon elements, which keep
// the letter apart as a key tip. Every command here also has a title in StringTable, and
// CommandName prefers that, so "Save Project &As..." is listed as "Save As" in the Customize
// dialog.
const std::vector<RibbonMenuItem>& ApplicationMenu() {
  static const std::vector<RibbonMenuItem> items = {
      {cmd::kNewProject, L"&New Project", 0, false},
      {cmd::kOpenProject, L"&Open Project...", 1, false},
      {cmd::kCloseProject, L"&Close Project", 2, false},
      {cmd::kSaveProject, L"&Save Project", 3, false},
      {cmd::kSaveProjectAs, L"Save Project &As...", 4, true},
      {cmd::kSaveDNNs, L"&Save Deep Neural Networks...", 19, true},
      {cmd::kEditStrategy, L"&Edit Strategy...", 18, false},
      {cmd::kImportStrategies, L"&Import Strategies...", 16, false},
      {cmd::kExportStrategies, L"&Export Strategies...", 17, true},
      {cmd::kSaveNinjaScript, L"Save Nin&jaScript Strategy to File...", 5, false},
      {cmd::kSaveMT4, L"Save &MT4 Strategy to File...", 6, false},
      {cmd::kSaveToPNR, L"Save to PNR &File...", 7, true},
      {cmd::kProperties, L"Proper&ties...", 11, false},
  };
  return items;
}

// Kept apart from the main menu list, so code that needs every menu command has to walk both, as
// CommandName and RibbonCommandIds do. Its image numbers, 12 and 13, do not overlap those of the
// other list.
const std::vector<RibbonMenuItem>& ApplicationMenuBottom() {
  static const std::vector<RibbonMenuItem> items = {
      {cmd::kRibbonOptions, L"Options...", 12, false},
      {cmd::kExit, L"E&xit", 13, false},
  };
  return items;
}

// MakeCategories runs once, on the first call, and the result is const. FindElement relies on
// this: the pointers it returns lead into this vector and would dangle if it were rebuilt or
// returned by value.
const std::vector<RibbonCategory>& Categories() {
  static const std::vector<RibbonCategory> categories = MakeCategories();
  return categories;
}

// RibbonControls.h refers to the chosen item by number, with -1 for none, so the order of the rows
// matters to whatever maps numbers to code types. The six rows also match the six icons a row that
// GalleryIconsPerRow gives at a scale of exactly 1.0.
const std::vector<GalleryItem>& CodeTypeGallery() {
  static const std::vector<GalleryItem> items = {
      {L"TS", L"EasyLanguage code for current versions of TradeStation"},
      {L"MC64", L"EasyLanguage code for MultiCharts64"},
      {L"NT8", L"NinjaScript code for NinjaTrader 8"},
      {L"NT7", L"NinjaScript code for NinjaTrader 7"},
      {L"MT4", L"MQL4 code for MetaTrader 4"},
      {L"AFL", L"AFL code for AmiBroker"},
  };
  return items;
}

// The second string has the short title before the line break and the explanation after it, the
// reverse of the entries in StringTable. Splitting it the way PromptOf does would swap the two.
const std::vector<GalleryItem>& InputModeGallery() {
  static const std::vector<GalleryItem> items = {
      {L"Mouse", L"Mouse\nStandard button spacing for mouse input"},
      {L"Touch", L"Touch\nWider button spacing for easier touch input"},
  };
  return items;
}

// Rows with the same first string stand next to each other, and a new variant belongs beside its
// siblings. The second string alone does not identify a theme, since "White" occurs under Office
// 2013, 2016, 2019 and 2022; the number does, because it differs in every row.
const std::vector<ThemeMenuEntry>& ThemeMenu() {
  static const std::vector<ThemeMenuEntry> entries = {
      {L"", L"Office 2007 Gray", 32858},
      {L"Office 2010", L"Blue", 32845},
      {L"Office 2010", L"Silver", 32847},
      {L"Office 2010", L"Dark Gray", 32849},
      {L"", L"Visual Studio 2010 (Dark Blue)", 32856},
      {L"", L"Gray/Blue (Carbon)", 32857},
      {L"", L"Visual Studio 2012 Black", 32844},
      {L"Office 2013", L"White", 32842},
      {L"Office 2013", L"Light Gray", 32843},
      {L"Office 2016", L"White", 574},
      {L"Office 2016", L"Colorful", 575},
      {L"Office 2016", L"Dark Gray", 576},
      {L"Office 2016", L"Black", 577},
      {L"Office 2019", L"White", 580},
      {L"Office 2019", L"Colorful", 581},
      {L"Office 2019", L"Dark Gray", 582},
      {L"Office 2019", L"Black", 583},
      {L"Visual Studio 2019", L"Light", 590},
      {L"Visual Studio 2019", L"Dark", 591},
      {L"Visual Studio 2019", L"Blue", 592},
      {L"Office 2022", L"White", 595},
      {L"Office 2022", L"Colorful", 596},
      {L"Office 2022", L"Dark Gray", 597},
      {L"Office 2022", L"Black", 598},
  };
  return entries;
}

// The flag decides what the first start shows: DefaultRibbonCustomization copies only the rows set
// to true, so the initial toolbar holds Save Project alone. The other rows are listed here but not
// put on it.
const std::vector<QuickAccessCommand>& QuickAccessDefaults() {
  static const std::vector<QuickAccessCommand> commands = {
      {cmd::kNewProject, false}, {cmd::kOpenProject, false}, {cmd::kSaveProject, true}, {cmd::kPrintPreview, false}};
  return commands;
}

// Each row has either a letter or a nonzero number, with 0 in the other place, and no combination
// of flags and key occurs twice. CommandsOf also reads this table, so a command that has a
// shortcut but no place on the ribbon, such as Clone, is offered under the commands not in the
// ribbon. Such a command needs a name that CommandName can find, or it is left out there.
const std::vector<Accelerator>& Accelerators() {
  static const std::vector<Accelerator> keys = {
      {true, false, L'N', 0, cmd::kNewProject},       {true, false, L'O', 0, cmd::kOpenProject},
      {true, false, L'S', 0, cmd::kSaveProject},      {true, false, L'P', 0, cmd::kPrint},
      {true, false, L'T', 0, cmd::kEditStrategy},     {true, false, L'I', 0, cmd::kImportStrategies},
      {true, false, L'E', 0, cmd::kExportStrategies}, {true, false, L'J', 0, cmd::kSaveNinjaScript},
      {true, false, L'M', 0, cmd::kSaveMT4},          {true, false, L'A', 0, cmd::kSaveToPNR},
      {true, false, L'D', 0, cmd::kClone},            {true, false, L'L', 0, cmd::kCopyStrategyCode},
      {true, false, L'C', 0, cmd::kCopy},             {true, false, L'X', 0, cmd::kCut},
      {true, false, L'V', 0, cmd::kPaste},            {true, false, L'Z', 0, cmd::kUndo},
      {false, false, 0, 1, cmd::kHelp},               {false, true, 0, 1, cmd::kContextHelp},
      {false, false, 0, 5, cmd::kEvaluate},           {false, false, 0, 6, cmd::kEvaluateAll},
      {false, false, 0, 7, cmd::kBuild},              {false, false, 0, 10, cmd::kProgramOptions},
  };
  return keys;
}

int GalleryIconsPerRow(int commandId, double imageScale) {
  // The comparison is exact, so any other value counts as scaled, including one below 1. For the
  // Code Type gallery 1.0 gives 6 icons a row and 1.25 gives 7; for Input Mode the same scales
  // give 2 and 3.
  const bool scaled = imageScale != 1.0;
  if (commandId == cmd::kCodeType) return scaled ? 7 : 6;
  if (commandId == cmd::kInputMode) return scaled ? 3 : 2;
  // Every other command gets one icon a row, so a new gallery needs its own line above to show
  // more.
  return 1;
}

CommandPrompt PromptOf(int commandId) {
  const auto& table = StringTable();
  const auto found = table.find(commandId);
  // Many controls, such as Long Only, have no entry. They yield two empty strings rather than an
  // error, and CommandName takes the empty title as the signal to try its next source.
  if (found == table.end()) return {};
  const std::wstring& entry = found->second;
  const auto lineBreak = entry.find(L'\n');
  // An entry without a break is treated as all prompt and no title, so it still gives a
  // description while its name has to come from elsewhere.
  if (lineBreak == std::wstring::npos) return {entry, L""};
  // The + 1 skips the break itself. Should the break be the last character, substr starts exactly
  // at the end and returns an empty title instead of throwing. The Exit entry gives "Quit the
  // application; prompts to save documents." and "Exit".
  return {entry.substr(0, lineBreak), entry.substr(lineBreak + 1)};
}

// Searches the tabs, panels and elements in display order and returns the first match. The
// application menu is not searched, so a command found only there, such as Exit, gives nullptr;
// callers have to check for it.
const RibbonElement* FindElement(int commandId) {
  for (const RibbonCategory& category : Categories())
    for (const RibbonPanel& panel : category.panels)
      for (const RibbonElement& element : panel.elements)
        if (element.id == commandId && element.id != 0) return &element;
  return nullptr;
}

// Puts an ampersand before the first occurrence of the key tip's letter, ignoring case: "Build
// Symbols" with Y becomes "Build S&ymbols". When the letter is not in the text, as with "Long
// Only" and 1, the text comes back unchanged.
std::wstring TextWithMnemonic(std::wstring_view text, std::wstring_view keyTip) {
  std::wstring result(text);
  // Only a single-character key tip can be a mnemonic, so "zb" changes nothing. The size test also
  // has to precede front(), which is undefined on an empty view. A text that already contains an
  // ampersand keeps the one it has.
  if (keyTip.size() != 1 || result.find(L'&') != std::wstring::npos) return result;
  // Both sides are converted to upper case, so the key tip Y matches the small y in "Symbols" and
  // the text keeps its own case.
  const wchar_t letter = static_cast<wchar_t>(std::towupper(keyTip.front()));
  const auto at = std::find_if(result.begin(), result.end(),
                               [letter](wchar_t c) { return static_cast<wchar_t>(std::towupper(c)) == letter; });
  // Without this test a letter that is not found would leave a stray ampersand at the end of the
  // text, because insert accepts the end position.
  if (at != result.end()) result.insert(at, L'&');
  return result;
}

}  // namespace ribbon
