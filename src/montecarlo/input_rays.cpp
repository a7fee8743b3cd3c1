#include "montecarlo/input_rays.h"

#include "base/number_text.h"
#include "base/text_lines.h"

#include <cmath>
#include <string>

namespace zefo {

namespace {

enum class LineKind { Comment, Data, Invalid };

// What parseLine found; for an invalid line the field and the rule it breaks (constant texts, so that the
// reads of a run stay allocation-free).
struct LineCheck {
    LineKind kind = LineKind::Invalid;
    const char* field = nullptr;   // null: the line has too few values
    double value = 0.0;
    const char* rule = nullptr;
};

constexpr const char* kFieldNames[] = {"X", "dX", "X'", "dX'", "Y", "dY", "Y'", "dY'", "E", "dE", "t", "dt"};

// The next token as an int; false when the line holds none.
bool nextInt(const char*& p, int& out)
{
    if (!p || !SkipSeparators(p))
        return false;
    p = ReadIntToken(out, p);
    return true;
}

bool nextReal(const char*& p, double& out)
{
    if (!p || !SkipSeparators(p))
        return false;
    p = ReadDoubleToken(out, p);
    return true;
}

LineCheck refused(const char* field, double value, const char* rule)
{
    return LineCheck{LineKind::Invalid, field, value, rule};
}

// One line of the file; ray is changed only for a valid data line. A ray of a value beyond a double
// (read as infinite) or of an energy of 0 or less would poison the statistics of a whole run.
LineCheck parseLine(const char* line, s_InputRay& ray)
{
    if (line[0] == '!' || line[0] == ';')
        return LineCheck{LineKind::Comment};
    s_InputRay r = ray;
    const char* p = line;
    if (!nextInt(p, r.Z) || !nextInt(p, r.N) || !nextInt(p, r.q))
        return LineCheck{};
    if (r.Z < 1 || r.Z > 200)
        return refused("Z", r.Z, "Z must be 1 to 200");
    if (r.N < 0 || r.N > 500)
        return refused("N", r.N, "N must be 0 to 500");
    if (r.q < 1 || r.q > 200)
        return refused("q", r.q, "q must be 1 to 200");
    double* const values[] = {&r.X, &r.dX, &r.Xp, &r.dXp, &r.Y, &r.dY, &r.Yp, &r.dYp, &r.E, &r.dE, &r.t, &r.dt};
    constexpr int kRequired = 9;   // X to E; dE, t and dt may be left out
    for (int i = 0; i < 12; ++i) {
        if (!nextReal(p, *values[i])) {
            if (i < kRequired)
                return LineCheck{};
            break;
        }
        if (!std::isfinite(*values[i]))
            return refused(kFieldNames[i], *values[i], "not a finite number");
    }
    if (!(r.E > 0.0))
        return refused("E", r.E, "the energy must be above 0 MeV/u");
    ray = r;
    return LineCheck{LineKind::Data};
}

std::string refusalText(int lineNumber, const LineCheck& check)
{
    if (!check.field)
        return StringPrintf("line %d: fewer than the 12 values Z N q X dX X' dX' Y dY Y' dY' E.", lineNumber);
    return StringPrintf("line %d, %s = %g: %s.", lineNumber, check.field, check.value, check.rule);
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
    char line[5000];
    s_InputRay ray;
    while (std::fgets(line, sizeof line, f.get())) {
        ++statistics.total;
        const LineCheck check = parseLine(line, ray);
        switch (check.kind) {
        case LineKind::Comment: ++statistics.comments; break;
        case LineKind::Data: ++statistics.data; break;
        case LineKind::Invalid:
            if (!SkipSeparators(line))
                break;   // a blank line is no refused ray
            if (statistics.refused++ == 0)
                statistics.firstRefused = refusalText(statistics.total, check);
            break;
        }
    }
    return statistics.data;
}

InputRayReader::~InputRayReader() { Close(); }

bool InputRayReader::Open(const std::filesystem::path& file)
{
    Close();
    m_file = OpenTextFile(file).release();
    m_comments = 0;
    return m_file != nullptr;
}

void InputRayReader::Close()
{
    if (m_file)
        std::fclose(m_file);
    m_file = nullptr;
}

int InputRayReader::ReadInputRay(s_InputRay& ray, bool rewind)
{
    if (!m_file)
        return kInputRayNoFile;
    bool rewound = false;
    for (;;) {
        if (!std::fgets(m_line, sizeof m_line, m_file)) {
            // A second end within one read: a whole pass held no valid line, which would loop forever.
            if (!rewind || rewound)
                return kInputRayEnd;
            if (std::fseek(m_file, 0, SEEK_SET) != 0)
                return kInputRayRewindFailed;
            rewound = true;
            continue;
        }
        switch (parseLine(m_line, ray).kind) {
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
