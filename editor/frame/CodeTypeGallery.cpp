/*
 * Two numberings meet here: the position of an item in the gallery and the code type. A table of
 * eleven entries turns positions into code types, and a search through the six shown items goes
 * the other way. The captions of the code pane and the window are put together here too.
 */
#include "editor/frame/CodeTypeGallery.h"

#include <array>

#include "codegen/CodeWriter.h"

namespace {

// Gallery item -> code type; the items past the sixth are not shown.
constexpr std::array<std::int32_t, 11> kGalleryTable{0, 9, 8, 4, 2, 3, 1, 5, 6, 7, 10};

}  // namespace

const std::vector<GalleryItem>& CodeTypeGalleryItems() {
  // The items must stand in the order of kGalleryTable's first six entries, or the two lookups
  // stop being inverses.
  static const std::vector<GalleryItem> items{
      {0, L"TS", L"EasyLanguage code for current versions of TradeStation and MultiCharts"},
      {9, L"MC64", L"EasyLanguage code for MultiCharts64"},
      {8, L"NT 8", L"NinjaScript code for NinjaTrader 8"},
      {4, L"NT 7", L"NinjaScript code for NinjaTrader 7"},
      {2, L"MT4", L"MQL4 code for MetaTrader 4"},
      {3, L"Ami", L"AFL code for AmiBroker"},
  };
  return items;
}

std::int32_t CodeTypeOfGalleryItem(std::int32_t item) {
  if (item < 0 || item >= static_cast<std::int32_t>(kGalleryTable.size())) return -1;
  return kGalleryTable[static_cast<std::size_t>(item)];
}

std::int32_t GalleryItemOfCodeType(std::int32_t codeType) {
  const auto& items = CodeTypeGalleryItems();
  // Code type 8 is found at position 2; code type 1 has an entry in the table, at 6, but no shown
  // item, so it gives -1.
  for (std::size_t i = 0; i < items.size(); ++i)
    if (items[i].codeType == codeType) return static_cast<std::int32_t>(i);
  return -1;
}

std::wstring CodePaneCaption(bool hasDocument, std::int32_t codeType) {
  std::wstring caption = L"Strategy Code";
  if (hasDocument) caption += L": " + CodeTypeName(codeType);
  return caption;
}

std::wstring FrameTitle(bool hasDocument, const std::wstring& documentTitle) {
  std::wstring title = L"QuenlorEditor";
  if (hasDocument) title += L" - " + documentTitle;
  return title;
}
