/*
 * Walks NUL-ended text by pointer, with LineEnd and NextLine as the base of the blank-line
 * skipping and row numbering.
 */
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
  // The line end is tested first because strchr also finds the terminating NUL, which would
  // otherwise pass as a delimiter.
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

const char* SkipByteOrderMark(const char* text) {
  return text[0] == '\xEF' && text[1] == '\xBB' && text[2] == '\xBF' ? text + 3 : text;
}

int LineNumberAt(const char* text, const char* at) {
  int line = 1;
  // Counts a run at its last character, so CR LF CR LF adds one line.
  for (const char* p = text; p < at; ++p)
    if ((*p == '\r' || *p == '\n') && p[1] != '\r' && p[1] != '\n') ++line;
  return line;
}

int LineNumberOfRow(const char* text, const char* delimiters, int row) {
  int lines = 0;
  const char* p = SkipBlankLines(SkipByteOrderMark(text), delimiters, &lines);
  for (int r = 0; r < row && *p != '\0'; ++r) {
    p = NextLine(p);
    ++lines;
    p = SkipBlankLines(p, delimiters, &lines);
  }
  return lines + 1;
}
