#pragma once
// Line rules of the single-byte data texts held in memory (NUL-ended): a line
// ends at the first CR, LF or NUL, and the next line starts after the whole run
// of CR and LF that follows, so an empty line is no line of its own.

// The CR, LF or NUL that ends the line at `p`.
const char* LineEnd(const char* p);
// The start of the line after the one at `p` (the final NUL when there is none).
const char* NextLine(const char* p);
// True when every character before the line end is a blank or a delimiter.
bool IsBlankLine(const char* p, const char* delimiters);
// The first line at or after `p` that is not blank (or the final NUL); adds the
// blank lines passed over to `*skipped` when given.
const char* SkipBlankLines(const char* p, const char* delimiters, int* skipped = nullptr);
