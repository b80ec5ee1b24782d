#pragma once
// The Code Type gallery of the editor's ribbon and the captions that follow the
// code type: the six platforms it offers, with their labels and tooltips, and
// the table from gallery items to code types.

#include <cstdint>
#include <string>
#include <vector>

struct GalleryItem {
  std::int32_t codeType;
  std::wstring label;
  std::wstring tooltip;
};

// The six items the gallery shows, in order.
const std::vector<GalleryItem>& CodeTypeGalleryItems();

// The code type of an entry of the gallery's table (0..10); -1 outside it.
std::int32_t CodeTypeOfGalleryItem(std::int32_t item);
// The shown item of a code type; -1 for the types the gallery does not show,
// whose choice then leaves the gallery's selection as it was.
std::int32_t GalleryItemOfCodeType(std::int32_t codeType);

// "Strategy Code", followed for a document by ": " and its code type's name.
std::wstring CodePaneCaption(bool hasDocument, std::int32_t codeType);
// "QuenlorEditor", with " - " and the document's title when there is one.
std::wstring FrameTitle(bool hasDocument, const std::wstring& documentTitle);
