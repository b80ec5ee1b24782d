#pragma once
// One custom indicator: a column of indicator values in a price-data file that the
// build treats as one more indicator, with the values read for it.

#include <cstdint>
#include <string>

#include "core/GPArray.h"
#include "platform/Serializable.h"

class CustInd : public platform::Serializable {
 public:
  GPArrayF<double> RawValues;  // one value per data row of the file
  GPArrayF<double> BarValues;  // one value per bar after bar-size conversion
  std::int32_t Column = 0;     // file column of the values, from 0
  // Written into generated code as it stands; also the indicator's display name.
  // Only an indicator call is accepted (see SetCodeStatement).
  std::wstring CodeStatement;
  std::int32_t ReturnType = 8;  // value type; 60 + i: custom range of list place i
  double MinValue = 0.0;
  double MaxValue = 0.0;
  std::int32_t MaxLookback = 0;
  std::int32_t NumInputs = 0;
  std::int32_t DataSeries = 0;  // 0 the primary market, k the market of data series k + 1

  CustInd() = default;
  CustInd(const CustInd&) = default;  // element copy: values included
  CustInd& operator=(const CustInd&) = default;
  CustInd(CustInd&&) noexcept = default;
  CustInd& operator=(CustInd&&) noexcept = default;

  // Copies the definition and leaves this indicator without values.
  void CopyDefinition(const CustInd& other);

  // Stores the statement when it is a call of a named indicator (or empty);
  // otherwise leaves the current one and returns false.
  bool SetCodeStatement(const std::wstring& statement);

  // The definition, by the version the holder set on the archive; values are
  // never archived. A loaded statement that is not an indicator call is reported
  // to the Messages queue and left empty.
  void Serialize(platform::Archive& archive) override;
  void Store(platform::Archive& archive) const;  // all eight fields, whatever the version
  const char* ClassName() const override { return "CustInd"; }
};

// Definitions equal (values not compared): reals within 2^-23, the statement
// case-sensitive, everything else exactly.
bool operator==(const GPArray<CustInd>& a, const GPArray<CustInd>& b);
