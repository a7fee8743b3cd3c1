#pragma once
// Text routines shared by the whole program: tidying printed numbers, reading separator-delimited tokens
// from the lines of data files (a word in place of a number reads as the missing-value marker -777),
// scanning, trimming and comparing text. Number conversion never depends on the C locale.
#include "base/missing_value.h"

#include <string>
#include <string_view>

namespace zefo {


// Tidies one printed number in place: trailing zeros of the mantissa and a then trailing point dropped,
// a two-digit exponent with a leading zero shortened ("1.2500E+05" -> "1.25E+5"), a trailing '%' kept.
// Freed positions take fill (NUL in most calls, a blank to keep a fixed width).
void FormatNumberText(char* text, char fill = '\0');
void FormatNumberText(std::string& text);   // fill NUL: the string ends after the tidied number

// printf-style formatting of one number followed by FormatNumberText: FormatNumber("%.2f", 1.5) == "1.5".
std::string FormatNumber(const char* format, double value);

// printf into a std::string.
std::string StringPrintf(const char* format, ...) __attribute__((format(printf, 1, 2)));

// The printf format with every floating conversion given 17 significant digits ("%.3f" -> "%.17g",
// "%+-11.4e" -> "%+-11.17g"): a double printed so reads back bit for bit. Flags, widths and the other
// conversions stay as they are.
std::string ExactNumberFormat(std::string_view format);

// Separator characters of the token readers: blank, tab, ',', '|', '(', ')', '{', '}', '[', ']'.
bool IsTokenSeparator(char c);
// NUL, LF or CR.
inline bool IsLineEnd(char c) { return c == '\0' || c == '\n' || c == '\r'; }

// Token readers. Each takes the current position in a line and returns the position from which to read
// the next token; null means nothing more is on this line (and a null position leaves out untouched).
// No token before the line end: 0 for the integer readers, -777 for the floating ones. A token starting
// with a character from 'B' to 'y' reads as -777. Otherwise the token's leading number (atol/atof rules).
const char* ReadIntToken(int& out, const char* pos);
const char* ReadShortToken(short& out, const char* pos);
const char* ReadDoubleToken(double& out, const char* pos);
const char* ReadFloatToken(float& out, const char* pos);

const char* SkipSeparators(const char* pos);   // first non-separator at or after pos; null at a line end
const char* FindSeparator(const char* pos);    // first separator at or after pos; null at a line end

// The token that starts at pos: up to the next separator or the line end.
std::string_view TokenAt(const char* pos);
// Whether the token at pos gives the token readers a value: a word (-777, the missing value) or a token
// that starts with a number. Any other token (one behind an invisible byte-order mark, '#', '*', a lone
// sign or point) holds no number and reads as 0: a table reader refuses it rather than take a 0 nobody
// wrote.
bool TokenHoldsValue(const char* pos);

// Copies one separator-delimited word into dest. Returns the position of the character that ended it, or
// null when the line holds no further word. After max + 1 characters the copy stops and the position of
// the last stored character is returned (it is met again by the next read).
const char* ReadWordToken(std::string& dest, const char* pos, std::size_t max);

// Finds a text between double quotes (anywhere in text, across lines). take = 0: returns the position just
// after the opening quote. Otherwise copies the quoted text into dest when it is at most 98 characters long
// (a longer one is not copied) and returns the position after the closing quote; null when a quote is
// missing. The source text is not changed.
const char* ReadQuotedText(std::string& dest, const char* text, int take);

const char* FindCharInLine(const char* pos, char c);   // first c before the line end, or null
const char* FindValueEnd(const char* text);            // first NUL, LF or ';'
const char* FindKeyEnd(const char* text);              // first NUL, LF, ';' or ':'

// all = 0: removes trailing blanks, returns the remaining length. all = 1: removes every blank before the
// first LF, cuts the text at that LF, returns the new length. Only ' ' counts as a blank.
int TrimSpaces(char* text, int all);
int TrimSpaces(std::string& text, int all);

// The first count characters of text: a whole UTF-8 sequence is one character and is never split; any
// other byte is one character of its own (the Latin-1 texts of older files).
std::string_view FirstCharacters(std::string_view text, std::size_t count);

// 'A'..'Z' to lower case up to the first LF or the end; returns text.
char* LowerCaseLine(char* text);
// 'A'..'Z' to lower case, every other character as it is.
constexpr char AsciiLower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }
// Equal when letters are compared without regard to case (ASCII only): keys, file and folder names.
bool EqualIgnoringCase(std::string_view a, std::string_view b);

// When buffer already holds capacity characters or more: -1 and nothing written; otherwise the formatted
// text is appended (the string grows as needed) and its length returned.
int AppendFormatted(std::size_t capacity, std::string& buffer, const char* format, ...)
    __attribute__((format(printf, 3, 4)));

// Comparison in the order of the Windows word sort: letters compare without regard to case first (a lower-
// case letter sorts before its capital only when the texts are otherwise equal), punctuation before digits
// before letters. Negative, 0 or positive.
int CompareStrings(std::string_view a, std::string_view b);

// first followed by second (a null second counts as empty).
std::string ConcatToNewText(const std::string& first, const char* second);
// When text is null, old is left alone and false returned; otherwise old becomes a copy of text.
bool ReplaceHeapText(std::string& old, const char* text);

// Locale-free conversions of a text's leading number (atol / atof rules: leading blanks, sign, as far as the
// number goes; 0 when no number starts there). end, when given, receives the first unread character.
long ParseLeadingLong(const char* text, const char** end = nullptr);
double ParseLeadingDouble(const char* text, const char** end = nullptr);

} // namespace zefo
