#include "montecarlo/input_rays.h"

#include "base/number_text.h"
#include "base/text_lines.h"

#include <cmath>
#include <string>
#include <string_view>

namespace zefo {

namespace {

enum class LineKind { Comment, Data, Invalid };

// What parseLine found; for an invalid line the field, its text as the line writes it and the rule it
// breaks (a view into the line and constant texts, so that the reads of a run stay allocation-free).
struct LineCheck {
    LineKind kind = LineKind::Invalid;
    const char* field = nullptr;   // null: the line has too few values
    std::string_view text{};
    const char* rule = nullptr;
};

constexpr const char* kFieldNames[] = {"X", "dX", "X'", "dX'", "Y", "dY", "Y'", "dY'", "E", "dE", "t", "dt"};

constexpr std::string_view kCommentMarks = "!;";

bool isCommentMark(char c) { return kCommentMarks.find(c) != std::string_view::npos; }

// The next separator-delimited token from p on, p moved behind it; empty at the line end.
std::string_view nextToken(const char*& p)
{
    const char* start = SkipSeparators(p);
    if (!start)
        return {};
    const char* end = start;
    while (!IsLineEnd(*end) && !IsTokenSeparator(*end))
        ++end;
    p = end;
    return {start, static_cast<std::size_t>(end - start)};
}

// A value token: a number, or a number ended by a comment mark, which ends the values of the line. The part
// before the mark is judged as a token of its own, whole, and token becomes that part (what a message
// names): a number starts with a digit, a sign or a point and ends at the part's end. Anything else (a
// word, "nan", "1.5mm", a vertical tab or form feed before or after the digits) is no number: the token
// reader's -777 for a word would pass for a coordinate, its leading digits would pass "2O" (letter O) as
// Z = 2, and its skip of leading white space took "\v5!" as 5 where "5\v!" was refused.
enum class ValueToken { Number, NumberThenComment, NotANumber };

ValueToken readValue(std::string_view& token, double& value)
{
    const std::size_t mark = token.find_first_of(kCommentMarks);
    const bool comment = mark != std::string_view::npos;
    token = token.substr(0, mark);
    if (token.empty() || std::string_view("+-.0123456789").find(token.front()) == std::string_view::npos)
        return ValueToken::NotANumber;
    const char* end = token.data();
    value = ParseLeadingDouble(token.data(), &end);
    if (end != token.data() + token.size() || !std::isfinite(value))
        return ValueToken::NotANumber;
    return comment ? ValueToken::NumberThenComment : ValueToken::Number;
}

// Z, N or q: a number of whole value, however written ("26", "2.600000e+01" as a rays file of the
// input-rays layout writes it); "2O" (letter O), "20x", "Ar" and "2.5" are none. Read as the token's leading
// digits, "2.600000e+01" was Z = 2.
ValueToken readWhole(std::string_view& token, double& value)
{
    const ValueToken read = readValue(token, value);
    return read != ValueToken::NotANumber && value != std::floor(value) ? ValueToken::NotANumber : read;
}

LineCheck refused(const char* field, std::string_view text, const char* rule)
{
    return LineCheck{LineKind::Invalid, field, text, rule};
}

// One line of the file; ray is changed only for a valid data line. A ray of a value that is no finite
// number or of an energy of 0 or less would poison the statistics of a whole run.
LineCheck parseLine(const char* line, s_InputRay& ray)
{
    if (isCommentMark(line[0]))
        return LineCheck{LineKind::Comment};
    s_InputRay r = ray;
    const char* p = line;
    struct WholeColumn {
        const char* field;
        double lowest, highest;
        const char* rule;
    };
    static constexpr WholeColumn kWholeColumns[3] = {
        {"Z", 1, 200, "Z must be a whole number from 1 to 200"},
        {"N", 0, 500, "N must be a whole number from 0 to 500"},
        {"q", 1, 200, "q must be a whole number from 1 to 200"},
    };
    int* const ints[] = {&r.Z, &r.N, &r.q};
    std::string_view qText;
    for (int i = 0; i < 3; ++i) {
        const WholeColumn& column = kWholeColumns[i];
        std::string_view token = nextToken(p);
        // A comment mark among Z, N and q leaves the line without its coordinates.
        if (token.empty() || isCommentMark(token.front()))
            return LineCheck{};
        double value = 0.0;
        const ValueToken read = readWhole(token, value);
        if (read == ValueToken::NumberThenComment)
            return LineCheck{};
        if (read == ValueToken::NotANumber || value < column.lowest || value > column.highest)
            return refused(column.field, token, column.rule);
        *ints[i] = static_cast<int>(value);
        qText = token;
    }
    // An ion holds no more charges than protons.
    if (r.q > r.Z)
        return refused("q", qText, "q must not exceed Z");
    double* const values[] = {&r.X, &r.dX, &r.Xp, &r.dXp, &r.Y, &r.dY, &r.Yp, &r.dYp, &r.E, &r.dE, &r.t, &r.dt};
    constexpr int kRequired = 9;   // X to E; dE, t and dt may be left out
    constexpr int kEnergy = 8;
    std::string_view energyText;
    for (int i = 0; i < 12; ++i) {
        std::string_view token = nextToken(p);
        // The line end or a comment ends the values.
        if (token.empty() || isCommentMark(token.front())) {
            if (i < kRequired)
                return LineCheck{};
            break;
        }
        const ValueToken read = readValue(token, *values[i]);
        if (read == ValueToken::NotANumber)
            return refused(kFieldNames[i], token, "not a finite number");
        if (i == kEnergy)
            energyText = token;
        if (read == ValueToken::NumberThenComment) {
            if (i + 1 < kRequired)
                return LineCheck{};
            break;
        }
    }
    if (!(r.E > 0.0))
        return refused("E", energyText, "the energy must be above 0 MeV/u");
    ray = r;
    return LineCheck{LineKind::Data};
}

std::string refusalText(int lineNumber, const LineCheck& check)
{
    if (!check.field)
        return StringPrintf("line %d: fewer than the 12 values Z N q X dX X' dX' Y dY Y' dY' E.", lineNumber);
    // A long token is named by its start; a byte-order mark or another control character in it is named.
    return StringPrintf("line %d, %s = %s: %s.", lineNumber, check.field, TextForMessage(check.text).c_str(),
                        check.rule);
}

} // namespace

void s_InputRay::Reset()
{
    Z = N = q = 16;
    X = dX = Xp = dXp = Y = dY = Yp = dYp = dE = t = dt = 0.0;
    E = 10.0;
}

int CountInputRays(const std::filesystem::path& file, InputRayStatistics& statistics)
{
    const FileHandle f = OpenTextFile(file);   // a regular file only: a FIFO is refused, not waited on
    if (!f)
        return -1;
    statistics = InputRayStatistics{0, 0, 0, 0, {}};
    const auto refuse = [&statistics](const std::string& why) {
        if (statistics.refused++ == 0)
            statistics.firstRefused = why;
    };
    // Byte-order marks in front are no part of the first line; a file of marks alone holds no line.
    const bool skipped = SkipByteOrderMarks(f.get());
    TextLineReader lines(skipped ? f.get() : nullptr);
    s_InputRay ray;
    for (std::string line; lines.next(line);) {
        ++statistics.total;
        const char* text = line.c_str();
        const LineCheck check = parseLine(text, ray);
        switch (check.kind) {
        case LineKind::Comment: ++statistics.comments; break;
        case LineKind::Data: ++statistics.data; break;
        case LineKind::Invalid:
            if (SkipSeparators(text))   // a blank line is no refused ray
                refuse(refusalText(statistics.total, check));
            break;
        }
    }
    // The lines behind a failed read are not known: the rays counted would be taken for the whole file.
    if (!skipped || lines.failed())
        refuse(StringPrintf("line %d: the file could not be read on from here.", ++statistics.total));
    return statistics.data;
}

InputRayReader::~InputRayReader() { Close(); }

bool InputRayReader::Open(const std::filesystem::path& file)
{
    Close();
    m_file = OpenTextFile(file).release();
    if (m_file)
        SkipByteOrderMarks(m_file);   // a failed read here fails the first read of a line as well
    m_lines = TextLineReader(m_file);
    m_line.reserve(kReservedLineLength);
    m_comments = 0;
    return m_file != nullptr;
}

void InputRayReader::Close()
{
    if (m_file)
        std::fclose(m_file);
    m_file = nullptr;
    m_lines = TextLineReader(nullptr);
}

int InputRayReader::ReadInputRay(s_InputRay& ray, bool rewind)
{
    if (!m_file)
        return kInputRayNoFile;
    bool rewound = false;
    for (;;) {
        if (!m_lines.next(m_line)) {
            // A second end within one read: a whole pass held no valid line, which would loop forever.
            if (!rewind || rewound)
                return kInputRayEnd;
            if (std::fseek(m_file, 0, SEEK_SET) != 0 || !SkipByteOrderMarks(m_file))
                return kInputRayRewindFailed;
            m_lines = TextLineReader(m_file);
            rewound = true;
            continue;
        }
        switch (parseLine(m_line.c_str(), ray).kind) {
        case LineKind::Comment: ++m_comments; break;
        case LineKind::Data: return kInputRayRead;
        case LineKind::Invalid: break;
        }
    }
}

int ReadInputRay(InputRayReader* reader, s_InputRay& ray, bool rewind)
{
    return reader ? reader->ReadInputRay(ray, rewind) : kInputRayNoFile;
}

} // namespace zefo
