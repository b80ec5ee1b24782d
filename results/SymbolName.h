#pragma once
// The name of the symbol a trade was made on, as a handle to the one copy of
// that name the process keeps. A build copies trades by the million; a handle
// copies as a pointer, so a trade stays a plain record that copies as bytes.
// Making a handle from text looks the name up under a lock, so it is done when
// a file is read or a run's markets are set up, never once per trade. Names are
// never freed: a handle stays valid for the life of the process.

#include <compare>
#include <string>
#include <string_view>

class SymbolName {
 public:
  SymbolName() = default;  // the empty name
  explicit SymbolName(std::wstring_view text);

  const std::wstring& Text() const { return name_ != nullptr ? *name_ : Empty(); }
  operator const std::wstring&() const { return Text(); }
  bool empty() const { return name_ == nullptr; }

  // One copy per name: equal names are equal handles.
  friend bool operator==(SymbolName a, SymbolName b) { return a.name_ == b.name_; }
  friend bool operator==(SymbolName a, std::wstring_view b) { return a.Text() == b; }
  friend std::strong_ordering operator<=>(SymbolName a, SymbolName b) { return a.Text() <=> b.Text(); }
  friend std::strong_ordering operator<=>(SymbolName a, std::wstring_view b) { return std::wstring_view(a.Text()) <=> b; }

 private:
  static const std::wstring& Empty();

  const std::wstring* name_ = nullptr;  // null for the empty name
};
