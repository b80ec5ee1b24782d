#pragma once
// Outside texts (paths, symbols, descriptions from the user's files) written into
// generated code: inside a string literal they must not end it, inside a comment
// they must not end the comment. Line ends count as the platforms count them:
// the ASCII and C1 controls and U+2028, U+2029 (line ends to C#).

#include <cstdint>
#include <string>

// The text inside the code type's block comment: line ends and other control
// characters become blanks; "}" (EasyLanguage) or "*/" (the others) is dropped.
std::wstring CommentSafeText(const std::wstring& text, std::int32_t codeType);

// The body of a C# string literal: backslashes and quotes escaped, line ends and
// other control characters written as \uXXXX escapes.
std::wstring CSharpStringText(const std::wstring& text);

// The body of an EasyLanguage string literal, which has no escapes: quotes and
// control characters left out.
std::wstring EasyLanguageStringText(const std::wstring& text);

// The body of an AFL string literal: backslashes and quotes escaped, control
// characters left out.
std::wstring AflStringText(const std::wstring& text);

// Generated code as the bytes of a code file: UTF-8, without a byte-order mark.
// Every character is written whole, so what the filters above let through is
// what the platform reads: a character outside ASCII never turns into a quote, a
// comment end or a line break on the way to the file.
std::string CodeFileBytes(const std::wstring& code);
