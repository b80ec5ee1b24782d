/*
 * Turns a next-bar order into one line of display text and moves its fields to or from an archive.
 * The text takes its fixed words from one table in which each group starts at its own offset,
 * while storing and loading share one method that branches on the archive's direction.
 */
#include "results/TradeOrder.h"

#include <array>

#include "core/UtilitiesNumberText.h"
#include "platform/Archive.h"
#include "platform/WideString.h"
#include "results/ArchiveVersions.h"

namespace {

// Actions at 0.., price kinds at 2.., categories at 6...
constexpr std::array<const wchar_t*, 9> kOrderWords = {
    L"Buy", L"Sell", L"Market", L"Stop", L"Limit", L"On Close", L"Entry Order", L"Exit Order", L"Unknown Order",
};

const wchar_t* Word(std::int32_t index) {
  return index >= 0 && index < static_cast<std::int32_t>(kOrderWords.size()) ? kOrderWords[index] : L"";
}

}  // namespace

std::wstring TradeOrder::GetText(std::wstring_view symbol) const {
  using platform::FormatW;
  std::wstring text = Word(6 + category);
  text += L": ";
  text += Word(action);
  text += FormatW(L" %s shares/contracts of ", FormatSignificant(quantity, 6).c_str());
  text += symbol;
  text += L" next bar at ";
  if (priceKind == 0) return text + Word(2);
  text += FormatW(L"%s ", FormatSignificant(price, 6).c_str());
  // Price kinds count from "Market" at index 2, so priceKind 1 gives Word(3), "Stop", after the
  // price.
  return text + Word(2 + priceKind);
}

void TradeOrder::Serialize(platform::Archive& archive) {
  if (archive.IsStoring()) {
    archive << action << priceKind << orderType << category << quantity << price << unitRisk << signalBar << fillBar
            << signalStep << marketIndex << openOnly << triggeredUnfilled;
    return;
  }
  // Returns without reading, so the order keeps the values it had; reading on would consume bytes
  // that belong to whatever follows.
  if (archive.GetSchema() <= archive_version::kNoNextBarOrders) return;
  archive >> action >> priceKind >> orderType >> category >> quantity >> price >> unitRisk >> signalBar >> fillBar >>
      signalStep >> marketIndex >> openOnly >> triggeredUnfilled;
}
