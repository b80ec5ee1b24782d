/*
 * Gives the frame's commands the numbers by which the ribbon tables, icon lookup, enabling rules
 * and settings code refer to them. Several groups are used by arithmetic, as a first id plus an
 * offset, so their values must stay consecutive and in order. A value must not be used twice:
 * IsCommandEnabled switches on many of them, and the name and icon lookups stop at the first
 * match.
 */
#pragma once
// Command ids of the main window. A docking pane's id is also the id of the
// command that shows or hides it.

#include "ui/model/RecentFiles.h"

namespace cmd {

// Project files and the framework's own commands.
inline constexpr int kNewProject = 57600;
inline constexpr int kOpenProject = 57601;
inline constexpr int kCloseFile = 57602;
inline constexpr int kSaveProject = 57603;
inline constexpr int kSaveProjectAs = 57604;
inline constexpr int kPrint = 57607;
inline constexpr int kQuickPrint = 57608;
inline constexpr int kPrintPreview = 57609;
// Taken from RecentFiles so that the range test in IsCommandEnabled covers the ids that the recent
// file list defines.
inline constexpr int kRecentFirst = RecentFiles::kFirstCommand;
inline constexpr int kRecentLast = RecentFiles::kLastCommand;
inline constexpr int kClearAll = 57633;
inline constexpr int kCopy = 57634;
inline constexpr int kCut = 57635;
inline constexpr int kPaste = 57637;
inline constexpr int kUndo = 57643;
inline constexpr int kAbout = 57664;
inline constexpr int kExit = 57665;
inline constexpr int kHelpFinder = 57667;
inline constexpr int kContextHelp = 57669;
inline constexpr int kHelp = 57670;
inline constexpr int kStatusBar = 59393;

inline constexpr int kCloseProject = 32790;
inline constexpr int kProperties = 32841;
// The exports depend on the selected strategy: kSaveNinjaScript needs code type kCodeNT7 or
// kCodeNT8, kSaveMT4 needs kCodeMQL4, and kSaveToPNR needs at least one trade. During a run they
// are enabled only while it is paused.
inline constexpr int kSaveNinjaScript = 32833;
inline constexpr int kSaveMT4 = 32808;
inline constexpr int kSaveToPNR = 32827;
inline constexpr int kSaveDNNs = 610;
inline constexpr int kEditStrategy = 584;
inline constexpr int kOpenEditor = 585;
inline constexpr int kImportStrategies = 32902;
inline constexpr int kExportStrategies = 32903;
inline constexpr int kRibbonOptions = 220;
inline constexpr int kClone = 593;

// Build.
inline constexpr int kStrategyVarkel = 501;
inline constexpr int kBuildSymbols = 543;
inline constexpr int kBuild = 32779;
inline constexpr int kPauseResume = 502;
inline constexpr int kCancelBuild = 503;
inline constexpr int kGPSettings = 530;
inline constexpr int kBuildMetrics = 507;
inline constexpr int kStressTesting = 531;
inline constexpr int kLockOptions = 594;
inline constexpr int kIndicators = 505;
inline constexpr int kOrderTypes = 506;
inline constexpr int kStrategyLogic = 508;
inline constexpr int kNeuralNetIndicator = 518;
inline constexpr int kParameterRanges = 509;
// These three are consecutive because RibbonControls.cpp takes the distance from kLongOnly as the
// market side: 1075 - 1073 makes kLongShort side 2.
inline constexpr int kLongOnly = 1073;
inline constexpr int kShortOnly = 1074;
inline constexpr int kLongShort = 1075;
inline constexpr int kDeepNNSettings = 600;
inline constexpr int kDNNBuild = 601;
inline constexpr int kDNNPause = 602;
inline constexpr int kDNNCancel = 603;
inline constexpr int kDNNRetrain = 605;
inline constexpr int kDNNFineTune = 606;
inline constexpr int kDNNEvaluate = 608;

// Evaluation.
inline constexpr int kEvaluationSymbols = 544;
inline constexpr int kEvaluate = 32775;
inline constexpr int kEvaluateAll = 32778;
// Enabled during a significance test as well as an evaluation, whereas kDNNCancel is enabled
// during a build or an evaluation.
inline constexpr int kCancelEvaluation = 504;
inline constexpr int kStartingEquity = 1115;
inline constexpr int kApplyStressTests = 1168;
inline constexpr int kOptimalBarSize = 1208;
inline constexpr int kOrderPlacing = 568;
inline constexpr int kCodeType = 525;
inline constexpr int kNumberOfSamples = 536;
inline constexpr int kRunTestAfterBuild = 535;
inline constexpr int kSignificanceTest = 534;

// Position sizing.
inline constexpr int kSizeFixed = 1116;
inline constexpr int kSizeConstantValue = 1117;
inline constexpr int kSizePercentEquity = 1118;
inline constexpr int kSizeFixedFractional = 1119;
inline constexpr int kSizeFixedRatio = 1120;
inline constexpr int kSizeFixedAmount = 1121;
// One command serves the parameter of whichever sizing method is chosen; its text is formatted and
// read by the current SizingMethod.
inline constexpr int kSizeParameter = 528;
inline constexpr int kMinSize = 1125;
inline constexpr int kMaxSize = 1122;
inline constexpr int kRoundToNearest = 1123;
inline constexpr int kIncrement = 1124;
// Consecutive too: the distance from kDontEvolveSizing, 0 to 2, is compared with EvolveChoice and
// passed to SelectEvolveChoice.
inline constexpr int kDontEvolveSizing = 1294;
inline constexpr int kEvolveParameter = 1295;
inline constexpr int kEvolveMethod = 1296;
// kEnteredEquity has to follow directly, since the difference of 0 or 1 is what
// SelectEquityCalculation receives.
inline constexpr int kAccumulateEquity = 578;
inline constexpr int kEnteredEquity = 579;
inline constexpr int kRevertSizing = 1243;

// View.
inline constexpr int kWelcome = 32826;
inline constexpr int kProgramOptions = 32793;
inline constexpr int kResetLayout = 570;
inline constexpr int kBuildProgress = 533;
inline constexpr int kDNNConvergence = 609;
inline constexpr int kTradingOrders = 541;
inline constexpr int kInputMode = 527;

// Panes (show/hide commands too).
inline constexpr int kPaneBuildResults = 564;
inline constexpr int kPaneTopResults = 222;
inline constexpr int kPaneEquityCurve = 500;
inline constexpr int kPaneStrategyCode = 135;
inline constexpr int kPaneTradeList = 136;
inline constexpr int kPanePerformanceReport = 137;
inline constexpr int kPaneBuildReport = 138;
inline constexpr int kPaneMessages = 149;
inline constexpr int kPaneSymbols = 532;

// Clipboard.
inline constexpr int kCopyEquityCurve = 32800;
inline constexpr int kCopyStrategyCode = 32786;
inline constexpr int kCopyTradeList = 519;
inline constexpr int kCopyPerformanceReport = 520;
inline constexpr int kCopyBuildReport = 521;

}  // namespace cmd
