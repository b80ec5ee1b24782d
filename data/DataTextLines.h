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
// Past the UTF-8 byte-order mark that spreadsheet exports put before the first line.
const char* SkipByteOrderMark(const char* text);
// The number, from 1, of the line that holds `at` in the text from `text` on,
// under the line rules above (a run of line ends is one break).
int LineNumberAt(const char* text, const char* at);
// The number, from 1, of the line of row `row`: rows are the non-blank lines of
// the text, counted from 0.
int LineNumberOfRow(const char* text, const char* delimiters, int row);
