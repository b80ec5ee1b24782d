/*
 * Supplies the bar type names, ordered so that index matches choice.barType.
 */
#include "app/dialogs/SetSymPropsModel.h"

const std::vector<std::wstring>& SetSymPropsModel::BarTypeNames() {
  static const std::vector<std::wstring> names = {L"Intraday", L"Daily", L"Weekly", L"Monthly", L"Tick", L"Range"};
  return names;
}
