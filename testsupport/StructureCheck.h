#pragma once
// Structural checks of generated EasyLanguage and AFL code, for which no compiler
// runs here: comments and strings closed, brackets balanced, begin/end blocks
// matched, declaration lists closed once, no ";" before "else".

#include <string>

namespace codegen_test {

// An empty text when the code passes, else what is wrong first.
std::wstring CheckEasyLanguage(const std::wstring& code);
std::wstring CheckAfl(const std::wstring& code);

}  // namespace codegen_test
