#include "data/DataTextLines.h"

#include <cstring>

namespace {

bool EndsLine(char c) { return c == '\r' || c == '\n' || c == '\0'; }

}  // namespace

const char* LineEnd(const char* p) {
  while (!EndsLine(*p)) ++p;
  return p;
}

const char* NextLine(const char* p) {
  p = LineEnd(p);
  while (*p == '\r' || *p == '\n') ++p;
  return p;
}

bool IsBlankLine(const char* p, const char* delimiters) {
  for (; !EndsLine(*p); ++p)
    if (*p != ' ' && std::strchr(delimiters, *p) == nullptr) return false;
  return true;
}

const char* SkipBlankLines(const char* p, const char* delimiters, int* skipped) {
  while (*p != '\0' && IsBlankLine(p, delimiters)) {
    p = NextLine(p);
    if (skipped != nullptr) ++*skipped;
  }
  return p;
}
