#pragma once
// The stop and target details without their widgets: three working copies (fixed
// amount, percentage, calculated price) of a protective stop (kind 1) or a target
// exit (kind 2), the method in use, and the calculated price's preview.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "editor/orders/OrderPricing.h"

class EditorDocument;

class StopTargetDetails {
 public:
  StopTargetDetails(EditorDocument& document, std::int32_t kind, std::int32_t method, std::int32_t side,
                    const GPOrder copies[3]);

  std::wstring Title() const;
  std::wstring SignText() const;

  GPOrder copies[3];
  std::int32_t method = 0;
  std::vector<GPNodeType> priceTypes[3];
  std::int32_t pricePosition[3] = {0, 0, 0};
  std::wstring amountText, percentText, constantText, preview;

  void ChooseMethod(std::int32_t chosen);
  void EditAmount(const std::wstring& text);
  void EditPercent(const std::wstring& text);
  void EditConstant(const std::wstring& text);
  void SetAbsDifference(bool on);
  void ChoosePrice(std::int32_t price, std::int32_t position, const std::function<bool(PriceNodeInputs&)>& ask);
  void EditPriceInputs(std::int32_t price, const std::function<bool(PriceNodeInputs&)>& ask);

 private:
  void SetType(std::int32_t which);
  void UpdatePreview();

  EditorDocument& document_;
  std::int32_t kind_;
  std::int32_t side_;
};
