/*
 * Turns the study's current bar into plain doubles. ReadStudyBar first finds the named array,
 * checks its shape and converts its elements one by one through VariantToDouble, then fetches the
 * close. The first step that fails ends the read with false, and references obtained on the way
 * are released by KitRef on every return path.
 */
#include "inference/StudyReading.h"

#include <charconv>
#include <string>

#include "platform/WideString.h"

namespace inference {

namespace {

// Releases the reference a kit call handed out.
template <class Interface>
class KitRef {
 public:
  KitRef() = default;
  // Not copyable, since a second copy would release the same reference twice.
  KitRef(const KitRef&) = delete;
  KitRef& operator=(const KitRef&) = delete;
  ~KitRef() {
    if (p_ != nullptr) p_->Release();
  }
  Interface** Out() { return &p_; }
  Interface* operator->() const { return p_; }
  explicit operator bool() const { return p_ != nullptr; }

 private:
  Interface* p_ = nullptr;
};

bool TextToDouble(const std::wstring& text, double& number) {
  const std::wstring trimmed = platform::TrimW(text);
  std::string digits;
  for (wchar_t c : trimmed) {
    // Refuses anything outside ASCII before narrowing, so a wide character can't be cut down to a
    // digit.
    if (c > 0x7F) return false;
    digits.push_back(static_cast<char>(c));
  }
  // from_chars accepts a leading minus but no plus, so the plus is dropped first.
  if (!digits.empty() && digits.front() == '+') digits.erase(0, 1);
  const char* end = digits.data() + digits.size();
  const auto [stop, error] = std::from_chars(digits.data(), end, number);
  // Requiring stop to reach the end refuses text with a numeric start only: "1,5" stops at the
  // comma and fails instead of giving 1.
  return !digits.empty() && error == std::errc() && stop == end;
}

bool ReadInputs(IEasyLanguageObject& study, const char* name, int inputs, double* values) {
  KitRef<IEasyLanguageVariable> variable;
  // Variable names are plain text of the platform's 8-bit code page.
  const KitVariant key = KitVariant::OfText(platform::FromWindows1252(name));
  if (KitFailed(study.get_Variables(key, variable.Out())) || !variable) return false;
  std::int32_t dimensions = 0;
  std::int32_t size = 0;
  if (KitFailed(variable->get_Dimensions(&dimensions)) || dimensions != 1) return false;
  // The array is declared with upper bound `inputs`: elements 0..inputs.
  if (KitFailed(variable->get_DimensionSize(0, &size)) || size != inputs + 1) return false;
  for (int j = 0; j < inputs; ++j) {
    KitVariant value;
    // get_Value answers for the selected element, so the selection has to come first in each
    // round.
    if (KitFailed(variable->put_SelectedIndex(0, j))) return false;
    if (KitFailed(variable->get_Value(0, &value))) return false;
    if (!VariantToDouble(value, values[j])) return false;
  }
  return true;
}

bool ReadClose(IEasyLanguageObject& study, double& close) {
  KitRef<IEasyLanguagePrice> price;
  if (KitFailed(study.get_CloseMD(KitDataStream::data1, price.Out())) || !price) return false;
  return !KitFailed(price->get_AsDouble(0, &close));
}

}  // namespace

bool VariantToDouble(const KitVariant& value, double& number) {
  switch (value.type) {
    case KitVariant::Type::Empty: number = 0.0; return true;
    case KitVariant::Type::Double: number = value.doubleValue; return true;
    case KitVariant::Type::Float: number = static_cast<double>(value.floatValue); return true;
    case KitVariant::Type::Int32: number = static_cast<double>(value.intValue); return true;
    case KitVariant::Type::Bool: number = value.boolValue ? -1.0 : 0.0; return true;
    case KitVariant::Type::Text: return TextToDouble(value.text, number);
  }
  return false;
}

bool ReadStudyBar(IEasyLanguageObject& study, const char* name, int inputs, double* values, double& close) {
  // On false, values may already be partly overwritten; close is not touched if the inputs fail.
  return ReadInputs(study, name, inputs, values) && ReadClose(study, close);
}

}  // namespace inference
