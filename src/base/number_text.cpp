#include "base/number_text.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <cstring>

namespace zefo {

void FormatNumberText(char* text, char fill)
{
    if (!text || text[0] == '\0')
        return;
    const std::size_t length = std::strlen(text);

    // The number ends before a percent sign, which is replaced by fill and written back at the end.
    char* percent = std::strchr(text, '%');
    std::size_t numberEnd = length;
    if (percent) {
        numberEnd = static_cast<std::size_t>(percent - text);
        *percent = fill;
    }

    // Exponent part: the first 'E', else the first 'e', up to the end of the number.
    char exponent[32] = {0};
    std::size_t mantissaEnd = numberEnd;
    char* e = std::strchr(text, 'E');
    if (!e)
        e = std::strchr(text, 'e');
    if (e && static_cast<std::size_t>(e - text) < numberEnd) {
        const std::size_t start = static_cast<std::size_t>(e - text);
        std::size_t expLength = numberEnd - start;
        if (expLength >= sizeof exponent)
            expLength = sizeof exponent - 1;
        std::memcpy(exponent, e, expLength);
        exponent[expLength] = '\0';
        if (expLength == 4 && exponent[2] == '0') {   // E+05 -> E+5
            exponent[2] = exponent[3];
            exponent[3] = '\0';
        }
        for (std::size_t i = start; i < numberEnd; ++i)
            text[i] = fill;
        mantissaEnd = start;
    }

    // Trailing zeros of the mantissa, then a trailing point; the first character is never examined.
    std::size_t kept = mantissaEnd;   // one past the last kept mantissa character
    if (std::memchr(text, '.', mantissaEnd)) {
        std::size_t i = mantissaEnd;
        while (i > 1 && text[i - 1] == '0') {
            text[i - 1] = fill;
            --i;
        }
        if (i > 1 && text[i - 1] == '.') {
            text[i - 1] = fill;
            --i;
        }
        kept = i;
    }

    // Exponent and percent sign directly after the kept mantissa.
    std::size_t at = kept;
    for (const char* p = exponent; *p; ++p)
        text[at++] = *p;
    if (percent)
        text[at++] = '%';
    // Positions freed between the moved tail and the former end keep fill; the buffer keeps its length.
    for (std::size_t i = at; i < length; ++i)
        if (i < numberEnd || (percent && i == numberEnd))
            text[i] = fill;
    if (fill == '\0' && at < length)
        text[at] = '\0';
}

void FormatNumberText(std::string& text)
{
    FormatNumberText(text.data(), '\0');
    text.resize(std::strlen(text.c_str()));
}

namespace {

// Appends the printf output to out (measured first, then written in place); returns vsnprintf's count.
int appendFormattedV(std::string& out, const char* format, va_list args)
{
    va_list copy;
    va_copy(copy, args);
    const int n = std::vsnprintf(nullptr, 0, format, copy);
    va_end(copy);
    if (n > 0) {
        const std::size_t old = out.size();
        out.resize(old + static_cast<std::size_t>(n));
        std::vsnprintf(out.data() + old, static_cast<std::size_t>(n) + 1, format, args);
    }
    return n;
}

} // namespace

std::string StringPrintf(const char* format, ...)
{
    va_list args;
    va_start(args, format);
    std::string out;
    appendFormattedV(out, format, args);
    va_end(args);
    return out;
}

std::string FormatNumber(const char* format, double value)
{
    std::string text = StringPrintf(format, value);
    FormatNumberText(text);
    return text;
}

bool IsTokenSeparator(char c)
{
    switch (c) {
    case ' ': case '\t': case ',': case '|': case '(': case ')': case '{': case '}': case '[': case ']':
        return true;
    default:
        return false;
    }
}

const char* SkipSeparators(const char* pos)
{
    if (!pos)
        return nullptr;
    while (!IsLineEnd(*pos) && IsTokenSeparator(*pos))
        ++pos;
    return IsLineEnd(*pos) ? nullptr : pos;
}

const char* FindSeparator(const char* pos)
{
    if (!pos)
        return nullptr;
    while (!IsLineEnd(*pos) && !IsTokenSeparator(*pos))
        ++pos;
    return IsLineEnd(*pos) ? nullptr : pos;
}

std::string_view TokenAt(const char* pos)
{
    const char* end = pos;
    while (!IsLineEnd(*end) && !IsTokenSeparator(*end))
        ++end;
    return {pos, static_cast<std::size_t>(end - pos)};
}

namespace {

// A token whose first character lies from 'B' (66) to 'y' (121), taken as a signed 8-bit value, is a word.
bool startsWord(char c)
{
    const signed char s = static_cast<signed char>(c);
    return s >= 'B' && s <= 'y';
}

template <class T, class Convert>
const char* readToken(T& out, const char* pos, T noToken, Convert convert)
{
    if (!pos)
        return nullptr;
    const char* token = SkipSeparators(pos);
    if (!token) {
        out = noToken;
        return nullptr;
    }
    out = startsWord(*token) ? static_cast<T>(-777) : convert(token);
    return FindSeparator(token);
}

} // namespace

namespace {
// Skips leading white space and an optional sign as the C conversions do; true for a minus sign.
bool skipBlanksAndSign(const char*& p)
{
    while (*p == ' ' || *p == '\t' || *p == '\n' || *p == '\r' || *p == '\v' || *p == '\f')
        ++p;
    if (*p == '+' || *p == '-')
        return *p++ == '-';
    return false;
}
} // namespace

long ParseLeadingLong(const char* text, const char** end)
{
    const char* p = text;
    const bool negative = skipBlanksAndSign(p);
    // Accumulate modulo 2^64 like the C library's unchecked conversions; no signed overflow.
    unsigned long value = 0;
    const char* digits = p;
    while (*p >= '0' && *p <= '9')
        value = value * 10u + static_cast<unsigned long>(*p++ - '0');
    if (p == digits)
        p = text;
    if (end)
        *end = p;
    return static_cast<long>(negative ? 0ul - value : value);
}

double ParseLeadingDouble(const char* text, const char** end)
{
    const char* p = text;
    const bool negative = skipBlanksAndSign(p);
    double value = 0.0;
    // from_chars takes a '-' of its own: after the sign it would make "+-4" -4 and "--5" 5.
    if (*p == '-' || *p == '+') {
        if (end)
            *end = text;
        return 0.0;
    }
    // The number ends at the first blank or separator at the latest (none can be part of one): looking no
    // farther keeps a line of many numbers from being scanned to its end once per number.
    const char* limit = p;
    while (*limit && *limit != '\n' && *limit != ' ' && *limit != '\t' && *limit != '\r' && *limit != ',' &&
           *limit != ';')
        ++limit;
    const auto [stop, ec] = std::from_chars(p, limit, value);
    if (ec == std::errc::invalid_argument) {
        if (end)
            *end = text;
        return 0.0;
    }
    // Out of range keeps the sign: overflow is infinite, underflow 0 (from_chars leaves value untouched).
    // Which of the two it is follows from the decimal position of the first significant digit, since a
    // long digit string overflows without any exponent ("1" and 400 zeros).
    if (ec == std::errc::result_out_of_range) {
        const auto isDigit = [](char c) { return c >= '0' && c <= '9'; };
        const char* q = p;
        while (*q == '0')
            ++q;
        long integerDigits = 0;
        for (; isDigit(*q); ++q)
            ++integerDigits;
        long leadingFractionZeros = 0;
        if (*q == '.') {
            ++q;
            if (integerDigits == 0)
                for (; *q == '0'; ++q)
                    ++leadingFractionZeros;
            while (isDigit(*q))
                ++q;
        }
        // The exponent saturates: a wider one (a file can hold any digits) would overflow, or wrap to a
        // small value and turn an overflow into an underflow.
        long exponent = 0;
        if (*q == 'e' || *q == 'E') {
            const char* e = q + 1;
            const bool negativeExponent = *e == '-';
            if (*e == '+' || *e == '-')
                ++e;
            constexpr long kExponentLimit = 1000000000L;
            for (; isDigit(*e); ++e)
                exponent = std::min(exponent * 10 + (*e - '0'), kExponentLimit);
            if (negativeExponent)
                exponent = -exponent;
        }
        const long magnitude = integerDigits > 0 ? exponent + integerDigits : exponent - leadingFractionZeros;
        value = magnitude > 0 ? HUGE_VAL : 0.0;
    }
    if (end)
        *end = stop;
    return negative ? -value : value;
}

bool TokenHoldsValue(const char* pos)
{
    if (!pos || IsLineEnd(*pos))
        return false;
    if (startsWord(*pos))
        return true;
    const char* end = pos;
    ParseLeadingDouble(pos, &end);
    return end != pos;
}

const char* ReadIntToken(int& out, const char* pos)
{
    return readToken<int>(out, pos, 0, [](const char* t) { return static_cast<int>(ParseLeadingLong(t)); });
}

const char* ReadShortToken(short& out, const char* pos)
{
    return readToken<short>(out, pos, 0, [](const char* t) { return static_cast<short>(ParseLeadingLong(t)); });
}

const char* ReadDoubleToken(double& out, const char* pos)
{
    return readToken<double>(out, pos, -777.0, [](const char* t) { return ParseLeadingDouble(t); });
}

const char* ReadFloatToken(float& out, const char* pos)
{
    return readToken<float>(out, pos, -777.0f,
                            [](const char* t) { return static_cast<float>(ParseLeadingDouble(t)); });
}

const char* ReadWordToken(std::string& dest, const char* pos, std::size_t max)
{
    dest.clear();
    const char* p = SkipSeparators(pos);
    if (!p)
        return nullptr;
    while (!IsLineEnd(*p) && !IsTokenSeparator(*p)) {
        dest.push_back(*p);
        if (dest.size() == max + 1)
            return p;
        ++p;
    }
    return p;
}

const char* ReadQuotedText(std::string& dest, const char* text, int take)
{
    if (!text)
        return nullptr;
    const char* open = std::strchr(text, '"');
    if (!open)
        return nullptr;
    if (take == 0)
        return open + 1;
    const char* close = std::strchr(open + 1, '"');
    if (!close)
        return nullptr;
    const std::size_t length = static_cast<std::size_t>(close - open - 1);
    if (length <= 98)
        dest.assign(open + 1, length);
    return close + 1;
}

const char* FindCharInLine(const char* pos, char c)
{
    if (!pos)
        return nullptr;
    for (; !IsLineEnd(*pos); ++pos)
        if (*pos == c)
            return pos;
    return nullptr;
}

const char* FindValueEnd(const char* text)
{
    while (*text && *text != '\n' && *text != ';')
        ++text;
    return text;
}

const char* FindKeyEnd(const char* text)
{
    while (*text && *text != '\n' && *text != ';' && *text != ':')
        ++text;
    return text;
}

namespace {

// The bytes of the well-formed UTF-8 sequence at the start of text (RFC 3629: no overlong form, no
// surrogate, nothing above U+10FFFF); 0 when it does not start with one of two bytes or more.
std::size_t utf8SequenceLength(std::string_view text)
{
    const auto byte = [&text](std::size_t i) { return static_cast<unsigned char>(text[i]); };
    const unsigned char lead = byte(0);
    std::size_t length = 0;
    unsigned char low = 0x80, high = 0xBF;   // the range of the second byte
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        low = lead == 0xE0 ? 0xA0 : 0x80;
        high = lead == 0xED ? 0x9F : 0xBF;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        low = lead == 0xF0 ? 0x90 : 0x80;
        high = lead == 0xF4 ? 0x8F : 0xBF;
    } else {
        return 0;
    }
    if (text.size() < length || byte(1) < low || byte(1) > high)
        return 0;
    for (std::size_t i = 2; i < length; ++i)
        if (byte(i) < 0x80 || byte(i) > 0xBF)
            return 0;
    return length;
}

} // namespace

std::string_view FirstCharacters(std::string_view text, std::size_t count)
{
    std::size_t at = 0;
    for (std::size_t n = 0; n < count && at < text.size(); ++n)
        at += std::max<std::size_t>(1, utf8SequenceLength(text.substr(at)));
    return text.substr(0, at);
}

int TrimSpaces(char* text, int all)
{
    if (all == 1) {
        char* out = text;
        const char* in = text;
        for (; *in && *in != '\n'; ++in)
            if (*in != ' ')
                *out++ = *in;
        *out = '\0';
        return static_cast<int>(out - text);
    }
    std::size_t n = std::strlen(text);
    while (n > 0 && text[n - 1] == ' ')
        text[--n] = '\0';
    return static_cast<int>(n);
}

int TrimSpaces(std::string& text, int all)
{
    const int n = TrimSpaces(text.data(), all);
    text.resize(static_cast<std::size_t>(n));
    return n;
}

char* LowerCaseLine(char* text)
{
    for (char* p = text; *p && *p != '\n'; ++p)
        *p = AsciiLower(*p);
    return text;
}

bool EqualIgnoringCase(std::string_view a, std::string_view b)
{
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (AsciiLower(a[i]) != AsciiLower(b[i]))
            return false;
    return true;
}

int AppendFormatted(std::size_t capacity, std::string& buffer, const char* format, ...)
{
    if (buffer.size() >= capacity)
        return -1;
    va_list args;
    va_start(args, format);
    const int n = appendFormattedV(buffer, format, args);
    va_end(args);
    return n;
}

namespace {
// Primary sort class: control and punctuation first, then digits, then letters (case folded).
int sortClass(unsigned char c)
{
    if (std::isdigit(c))
        return 1;
    if (std::isalpha(c) || c >= 128)
        return 2;
    return 0;
}
int primaryKey(unsigned char c)
{
    return sortClass(c) * 256 + ((c >= 'A' && c <= 'Z') ? c - 'A' + 'a' : c);
}
} // namespace

int CompareStrings(std::string_view a, std::string_view b)
{
    const std::size_t n = a.size() < b.size() ? a.size() : b.size();
    for (std::size_t i = 0; i < n; ++i) {
        const int ka = primaryKey(static_cast<unsigned char>(a[i]));
        const int kb = primaryKey(static_cast<unsigned char>(b[i]));
        if (ka != kb)
            return ka < kb ? -1 : 1;
    }
    if (a.size() != b.size())
        return a.size() < b.size() ? -1 : 1;
    // Equal without regard to case: a lower-case letter sorts before its capital.
    for (std::size_t i = 0; i < n; ++i) {
        if (a[i] == b[i])
            continue;
        const bool lowerA = a[i] >= 'a' && a[i] <= 'z';
        return lowerA ? -1 : 1;
    }
    return 0;
}

std::string ConcatToNewText(const std::string& first, const char* second)
{
    return second ? first + second : first;
}

bool ReplaceHeapText(std::string& old, const char* text)
{
    if (!text)
        return false;
    old = text;
    return true;
}

std::string ExactNumberFormat(std::string_view format)
{
    std::string out;
    out.reserve(format.size() + 8);
    std::size_t i = 0;
    while (i < format.size()) {
        const char c = format[i++];
        out += c;
        if (c != '%' || i >= format.size())
            continue;
        if (format[i] == '%') {
            out += format[i++];
            continue;
        }
        const auto span = [&](std::string_view set) {
            const std::size_t start = i;
            while (i < format.size() && set.find(format[i]) != std::string_view::npos)
                ++i;
            return format.substr(start, i - start);
        };
        out += span("-+ #0");                                  // flags
        out += span("0123456789*");                            // width
        const bool hasPrecision = i < format.size() && format[i] == '.';
        if (hasPrecision)
            ++i;
        const std::string_view precision = hasPrecision ? span("0123456789*") : std::string_view();
        const std::string_view length = span("hlLqjzt");
        const char conversion = i < format.size() ? format[i++] : '\0';
        if (conversion && std::string_view("fFeEgGaA").find(conversion) != std::string_view::npos) {
            out += ".17";
            out += length;
            out += 'g';
        } else {
            if (hasPrecision)
                out.append(".").append(precision);
            out += length;
            if (conversion)
                out += conversion;
        }
    }
    return out;
}

} // namespace zefo
