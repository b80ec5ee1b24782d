#pragma once
// Outside texts (paths, symbols, descriptions from the user's files) written into
// generated code: inside a string literal they must not end it, inside a comment
// they must not end the comment.

#include <cstdint>
#include <string>

// The text inside the code type's block comment: line breaks and other control
// characters become blanks; "}" (EasyLanguage) or "*/" (the others) is dropped.
std::wstring CommentSafeText(const std::wstring& text, std::int32_t codeType);

// The body of a C# string literal: backslashes and quotes escaped, control
// characters left out.
std::wstring CSharpStringText(const std::wstring& text);

// The body of an EasyLanguage string literal, which has no escapes: quotes and
// control characters left out.
std::wstring EasyLanguageStringText(const std::wstring& text);

// The body of an AFL string literal: backslashes and quotes escaped, control
// characters left out.
std::wstring AflStringText(const std::wstring& text);
