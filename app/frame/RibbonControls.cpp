/*
 * Translates between the project's settings and the ribbon's controls. RibbonControlsOf reads the
 * settings into ticks and texts; ApplyRibbonCommand, ApplyRibbonEdit and ApplyCodeTypeGallery go
 * the other way and pass on the result of the setter they call. Both directions number the choices
 * of a group by their distance from its first command id, so what is ticked matches what was
 * selected.
 */
#include "app/frame/RibbonControls.h"

#include "app/frame/CommandIds.h"
#include "app/frame/RibbonSettings.h"
#include "data/GPSettings.h"
#include "genome/GPGenome.h"
#include "genome/GenomeTexts.h"
#include "platform/WideString.h"

namespace {
constexpr std::int32_t kCodeAFL = 3;
}  // namespace

RibbonControlView RibbonControlsOf(const GPSettings& s, std::uint32_t lcid) {
  RibbonControlView view;
  // All three entries are written, so the ticks of the other sides are cleared: MarketSides 2
  // ticks kLongShort alone, and a value outside 0 to 2 ticks none.
  for (int side = 0; side < 3; ++side) view.ticked[cmd::kLongOnly + side] = s.MarketSides == side;
  view.texts[cmd::kStartingEquity] = StartingEquityText(s, lcid);
  view.ticked[cmd::kApplyStressTests] = s.StressTest != 0;
  view.ticked[cmd::kOptimalBarSize] = s.UseOptimalBarSize != 0;
  view.galleryItem = GalleryItemOfCodeType(s.CodeType);
  view.texts[cmd::kNumberOfSamples] = platform::FormatW(L"%d", s.SigTestSamples);
  view.ticked[cmd::kRunTestAfterBuild] = s.SigTestAfterBuild != 0;
  // SizingMethod 3 ticks 1116 + 3 = 1119, which is kSizeFixedFractional.
  for (int method = 0; method < 6; ++method) view.ticked[cmd::kSizeFixed + method] = s.SizingMethod == method;
  view.texts[cmd::kSizeParameter] = FormatPositionSizingParam(s.SizingMethod, s.GetSizingParameter());
  view.texts[cmd::kMinSize] = SizeText(s.MinSize, lcid);
  view.texts[cmd::kMaxSize] = SizeText(s.MaxSize, lcid);
  view.texts[cmd::kIncrement] = SizeText(s.SizeIncrement, lcid);
  view.ticked[cmd::kRoundToNearest] = s.RoundSize != 0;
  const int evolve = EvolveChoice(s);
  for (int choice = 0; choice < 3; ++choice) view.ticked[cmd::kDontEvolveSizing + choice] = evolve == choice;
  const int equity = EquityCalculationShown(s);
  // Each choice is tested on its own, so a value other than 0 or 1 leaves both unticked.
  view.ticked[cmd::kAccumulateEquity] = equity == 0;
  view.ticked[cmd::kEnteredEquity] = equity == 1;
  return view;
}

// Has to list the commands that ApplyRibbonCommand and ApplyRibbonEdit carry out, so a new one
// needs an entry here as well. The code type gallery is absent because it is applied by item
// number, not by command.
bool IsRibbonSettingsCommand(int command) {
  switch (command) {
    case cmd::kLongOnly: case cmd::kShortOnly: case cmd::kLongShort:
    case cmd::kStartingEquity: case cmd::kApplyStressTests: case cmd::kOptimalBarSize:
    case cmd::kNumberOfSamples: case cmd::kRunTestAfterBuild:
    case cmd::kSizeFixed: case cmd::kSizeConstantValue: case cmd::kSizePercentEquity:
    case cmd::kSizeFixedFractional: case cmd::kSizeFixedRatio: case cmd::kSizeFixedAmount:
    case cmd::kSizeParameter: case cmd::kMinSize: case cmd::kMaxSize: case cmd::kRoundToNearest:
    case cmd::kIncrement: case cmd::kDontEvolveSizing: case cmd::kEvolveParameter: case cmd::kEvolveMethod:
    case cmd::kAccumulateEquity: case cmd::kEnteredEquity: case cmd::kRevertSizing:
      return true;
    default:
      return false;
  }
}

// Ids without a case count as enabled, even those that are no settings commands, so the answer has
// meaning only for ids that IsRibbonSettingsCommand accepts.
bool RibbonControlEnabled(int command, const GPSettings* settings, bool selectedExists) {
  if (settings == nullptr) return false;
  switch (command) {
    case cmd::kLongShort:
    case cmd::kAccumulateEquity:
    case cmd::kEnteredEquity:
      // For this code type kLongOnly and kShortOnly stay enabled, while the combined side and both
      // equity choices do not.
      return settings->CodeType != kCodeAFL;
    case cmd::kRevertSizing:
      return selectedExists;
    default:
      return true;
  }
}

// On/off settings are given the opposite of their present value, any nonzero value counting as on.
// Choices within a group are given their offset, so kEvolveMethod passes 1296 - 1294 = 2. Commands
// that carry text or are unknown return false and change nothing.
bool ApplyRibbonCommand(GPSettings& s, int command, const GPGenome* selected) {
  std::wstring unused;
  switch (command) {
    case cmd::kLongOnly: case cmd::kShortOnly: case cmd::kLongShort:
      return SelectMarketSides(s, command - cmd::kLongOnly);
    case cmd::kApplyStressTests: return SetSwitch(s.StressTest, s.StressTest != 0 ? 0 : 1);
    case cmd::kOptimalBarSize: return SetSwitch(s.UseOptimalBarSize, s.UseOptimalBarSize != 0 ? 0 : 1);
    case cmd::kRunTestAfterBuild: return SetSwitch(s.SigTestAfterBuild, s.SigTestAfterBuild != 0 ? 0 : 1);
    case cmd::kRoundToNearest: return SetSwitch(s.RoundSize, s.RoundSize != 0 ? 0 : 1);
    case cmd::kSizeFixed: case cmd::kSizeConstantValue: case cmd::kSizePercentEquity:
    case cmd::kSizeFixedFractional: case cmd::kSizeFixedRatio: case cmd::kSizeFixedAmount:
      return SelectSizingMethod(s, command - cmd::kSizeFixed, unused);
    case cmd::kDontEvolveSizing: case cmd::kEvolveParameter: case cmd::kEvolveMethod:
      return SelectEvolveChoice(s, command - cmd::kDontEvolveSizing);
    case cmd::kAccumulateEquity: case cmd::kEnteredEquity:
      return SelectEquityCalculation(s, command - cmd::kAccumulateEquity);
    case cmd::kRevertSizing: {
      // Without a selected strategy there is no sizing to take over, and the settings stay as they
      // are.
      if (selected == nullptr) return false;
      const GPGenome copy(*selected);
      return copy.CopyPositionSizingTo(s) != 0;
    }
    default:
      return false;
  }
}

bool ApplyRibbonEdit(GPSettings& s, int command, std::wstring_view text, std::uint32_t lcid) {
  bool raised = false;
  switch (command) {
    case cmd::kStartingEquity: return EnterStartingEquity(s, text, lcid).stored;
    case cmd::kNumberOfSamples: return EnterSampleCount(s, text).stored;
    case cmd::kMinSize: return EnterMinimumSize(s, text, lcid).stored;
    case cmd::kMaxSize: return EnterMaximumSize(s, text, lcid).stored;
    case cmd::kIncrement: return EnterRoundTo(s, text, lcid).stored;
    // The text is taken as the parameter of the method chosen at this moment, so a change of
    // method has to be applied before its parameter is entered.
    case cmd::kSizeParameter: return EnterSizingParameter(s, s.SizingMethod, text, raised).stored;
    default: return false;
  }
}

// The item is a position in the gallery, not a code type; RibbonControlsOf does the opposite
// conversion with GalleryItemOfCodeType.
bool ApplyCodeTypeGallery(GPSettings& s, int item) {
  bool sidesChanged = false;
  return SelectCodeTypeItem(s, item, sidesChanged);
}
