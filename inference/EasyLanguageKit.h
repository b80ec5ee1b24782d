#pragma once
// The members of the trading platform's EasyLanguage kit that the library calls:
// the calling study (IEasyLanguageObject), one of its variables
// (IEasyLanguageVariable) and a price series (IEasyLanguagePrice).
//
// As in the kit, every call returns a status (negative = failure) and passes its
// value through an out parameter, and every interface pointer a call hands out
// holds a reference that the receiver releases when done. The study pointer
// itself belongs to the platform and is never released here.

#include <cstdint>
#include <string>

using KitStatus = std::int32_t;

inline constexpr KitStatus kKitOk = 0;
inline constexpr KitStatus kKitTypeMismatch = static_cast<KitStatus>(0x80020005u);  // value has no number form

inline bool KitFailed(KitStatus status) { return status < 0; }

// The platform's value of one variable element on one bar.
struct KitVariant {
  enum class Type { Empty, Double, Float, Int32, Bool, Text };
  Type type = Type::Empty;
  double doubleValue = 0.0;
  float floatValue = 0.0f;
  std::int32_t intValue = 0;
  bool boolValue = false;
  std::wstring text;

  static KitVariant OfDouble(double v) { KitVariant r; r.type = Type::Double; r.doubleValue = v; return r; }
  static KitVariant OfFloat(float v) { KitVariant r; r.type = Type::Float; r.floatValue = v; return r; }
  static KitVariant OfInt(std::int32_t v) { KitVariant r; r.type = Type::Int32; r.intValue = v; return r; }
  static KitVariant OfBool(bool v) { KitVariant r; r.type = Type::Bool; r.boolValue = v; return r; }
  static KitVariant OfText(std::wstring v) { KitVariant r; r.type = Type::Text; r.text = std::move(v); return r; }
};

// The data streams of a study; the primary stream is data1.
enum class KitDataStream : std::int32_t { data1 = 0 };

class IEasyLanguagePrice {
 public:
  virtual std::uint32_t Release() = 0;
  virtual KitStatus get_AsDouble(std::int32_t barsBack, double* value) = 0;

 protected:
  ~IEasyLanguagePrice() = default;
};

class IEasyLanguageVariable {
 public:
  virtual std::uint32_t Release() = 0;
  virtual KitStatus get_Dimensions(std::int32_t* count) = 0;
  virtual KitStatus get_DimensionSize(std::int32_t dimension, std::int32_t* size) = 0;
  virtual KitStatus put_SelectedIndex(std::int32_t dimension, std::int32_t element) = 0;
  virtual KitStatus get_Value(std::int32_t barsBack, KitVariant* value) = 0;

 protected:
  ~IEasyLanguageVariable() = default;
};

class IEasyLanguageObject {
 public:
  // The study's variable whose name is the text of key.
  virtual KitStatus get_Variables(const KitVariant& key, IEasyLanguageVariable** variable) = 0;
  virtual KitStatus get_CloseMD(KitDataStream stream, IEasyLanguagePrice** price) = 0;

 protected:
  ~IEasyLanguageObject() = default;
};
