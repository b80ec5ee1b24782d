#pragma once
// The C runtime's locale objects as the price readers use them: made from a name
// such as "English_USA.1252", a locale reads numbers with its decimal separator.
// The names are those of the locales the locale layer knows (LocaleData.h), so
// nothing depends on the locales installed in the C library.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

namespace platform {

class CrtLocale {
 public:
  enum class ReadStatus {
    Ok,
    NoNumber,    // no digit: the runtime's 0 with nothing read
    OutOfRange,  // the runtime's ERANGE
  };

  // The locale named <English language>_<three-letter country>, optionally followed by
  // "." and its ANSI or OEM code page; case is ignored. Null for an unknown name.
  static std::unique_ptr<CrtLocale> Create(std::string_view name);
  // The runtime's "C" locale, which a program has until it chooses another.
  static const CrtLocale& Classic();

  const std::string& Name() const { return name_; }
  std::uint32_t LocaleId() const { return lcid_; }  // 0 for "C"
  char DecimalPoint() const { return decimalPoint_; }

  // strtod: leading white space, a sign, digits with the locale's decimal point and
  // an optional exponent; reading stops at the first other character. NoNumber
  // (value 0) when no digit was read; OutOfRange beyond a double (value +-HUGE_VAL,
  // or 0 when too small). `used` receives the characters read (0 for NoNumber).
  ReadStatus ReadDouble(std::string_view text, double& value, std::size_t* used = nullptr) const;
  // strtol in base 10 with the 32-bit long of Windows: NoNumber (value 0) without a
  // digit, OutOfRange (value saturated) beyond 32 bits.
  ReadStatus ReadLong(std::string_view text, std::int32_t& value, std::size_t* used = nullptr) const;

 private:
  CrtLocale(std::string name, std::uint32_t lcid, char decimalPoint)
      : name_(std::move(name)), lcid_(lcid), decimalPoint_(decimalPoint) {}

  std::string name_;
  std::uint32_t lcid_;
  char decimalPoint_;
};

}  // namespace platform
