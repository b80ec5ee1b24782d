/*
 * Copies check-box flags between GPSettings and plain arrays. For each dialog one helper lists the
 * addresses of the settings fields, and Load and Apply walk that list and the array by the same
 * index, so the order of the list alone ties a box to its field.
 */
#include "app/dialogs/CheckOptionsModel.h"

#include "app/dialogs/SettingsWrite.h"
#include "data/GPSettings.h"

namespace {
std::array<std::int32_t*, 5> PlacingFlagsOf(GPSettings& s) {
  return {&s.FillBeyondLimit, &s.UseBidAsk, &s.FillNoBetter, &s.PriceBandLimits, &s.WellFormedEntries};
}
}  // namespace

std::array<std::int32_t*, 9> LockFlagsOf(GPSettings& s) {
  return {&s.LockLongEntryConds,  &s.LockShortEntryConds,  &s.LockLongExitConds,
          &s.LockShortExitConds,  &s.LockLongEntryOrders,  &s.LockShortEntryOrders,
          &s.LockLongExitOrders,  &s.LockShortExitOrders,  &s.LockNNIndicator};
}

void OrderPlacingModel::Load(const GPSettings& settings) {
  // The cast only lets Load share the pointer list with Apply; Load reads through the pointers and
  // writes nothing.
  auto fields = PlacingFlagsOf(const_cast<GPSettings&>(settings));
  for (std::size_t i = 0; i < flags.size(); ++i) flags[i] = *fields[i];
}

void OrderPlacingModel::Apply(GPSettings& settings, SettingsWrite& write) const {
  auto fields = PlacingFlagsOf(settings);
  for (std::size_t i = 0; i < flags.size(); ++i) write.Store(*fields[i], flags[i]);
}

void LockOptionsModel::Load(const GPSettings& settings) {
  auto fields = LockFlagsOf(const_cast<GPSettings&>(settings));
  for (std::size_t i = 0; i < locks.size(); ++i) locks[i] = *fields[i];
}

void LockOptionsModel::Apply(GPSettings& settings, SettingsWrite& write) const {
  auto fields = LockFlagsOf(settings);
  bool differs = false;
  // Compares all flags before writing, so an unchanged set returns without marking the project.
  for (std::size_t i = 0; i < locks.size(); ++i) differs = differs || *fields[i] != locks[i];
  if (!differs) return;
  for (std::size_t i = 0; i < locks.size(); ++i) *fields[i] = locks[i];
  write.Mark();
}
