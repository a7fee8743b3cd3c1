#include "montecarlo/input_rays.h"

#include "base/number_text.h"

namespace zefo {

namespace {

enum class LineKind { Comment, Data, Invalid };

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

// One line of the file; ray is changed only for a valid data line.
LineKind parseLine(const char* line, s_InputRay& ray)
{
    if (line[0] == '!' || line[0] == ';')
        return LineKind::Comment;
    s_InputRay r = ray;
    const char* p = line;
    if (!nextInt(p, r.Z) || !nextInt(p, r.N) || !nextInt(p, r.q))
        return LineKind::Invalid;
    if (r.Z < 1 || r.Z > 200 || r.N < 0 || r.N > 500 || r.q < 1 || r.q > 200)
        return LineKind::Invalid;
    double* const required[] = {&r.X, &r.dX, &r.Xp, &r.dXp, &r.Y, &r.dY, &r.Yp, &r.dYp, &r.E};
    for (double* value : required)
        if (!nextReal(p, *value))
            return LineKind::Invalid;
    double* const optional[] = {&r.dE, &r.t, &r.dt};
    for (double* value : optional)
        if (!nextReal(p, *value))
            break;
    ray = r;
    return LineKind::Data;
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
    std::FILE* f = std::fopen(file.c_str(), "r");
    if (!f)
        return -1;
    statistics = InputRayStatistics{0, 0, 0};
    char line[5000];
    s_InputRay ray;
    while (std::fgets(line, sizeof line, f)) {
        ++statistics.total;
        switch (parseLine(line, ray)) {
        case LineKind::Comment: ++statistics.comments; break;
        case LineKind::Data: ++statistics.data; break;
        case LineKind::Invalid: break;
        }
    }
    std::fclose(f);
    return statistics.data;
}

InputRayReader::~InputRayReader() { Close(); }

bool InputRayReader::Open(const std::filesystem::path& file)
{
    Close();
    m_file = std::fopen(file.c_str(), "r");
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
        switch (parseLine(m_line, ray)) {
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
