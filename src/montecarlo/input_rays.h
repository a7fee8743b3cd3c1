#pragma once
// Input-rays files: ions emitted from the target, one per line, from which the Monte Carlo transmission can
// start its rays instead of producing fragments. A line starting with "!" or ";" is a comment; a data line
// holds Z, N, q, then X dX X' dX' Y dY Y' dY' E (required) and dE t dt (optional), separated by blanks,
// commas or tabs; a '!' or ';' among the values ends them (a comment may follow E). Units: X, Y mm;
// X', Y' mrad; E MeV/u; t ns; each d* the standard deviation of the value before it (0 leaves the value as
// it is).
// Lines end at LF, CR LF or a lone CR and are read whole, however long; UTF-8 byte-order marks in front of
// any line are no part of it (a file of marks alone holds no line). Every value is its whole token, or the
// whole part of it before a comment mark ("5!" is 5; "\v5!" and "5\v" are no numbers). Z, N and q are
// numbers of whole value ("2O", "20x" and "2.5" are none; "2.600000e+01", as a rays file of the input-rays
// layout writes it, is 26), with q no more than Z. A line whose twelve values are not all finite numbers
// ("nan", a word, "1e400"), or whose energy is 0 or less, is no ray.
#include "base/text_lines.h"

#include <cstdio>
#include <filesystem>
#include <string>

namespace zefo {

inline constexpr int kInputRayRead = 1;
inline constexpr int kInputRayEnd = -910;           // end of the file, or a full pass without a valid line
inline constexpr int kInputRayNoFile = -912;
inline constexpr int kInputRayRewindFailed = -913;

struct s_InputRay {
    s_InputRay() { Reset(); }
    // Z, N, q 16 and every value 0 but E, 10 MeV/u: what the optional columns read as when omitted.
    void Reset();
    bool operator==(const s_InputRay&) const = default;

    int Z, N, q;
    double X, dX, Xp, dXp, Y, dY, Yp, dYp, E, dE, t, dt;   // mm, mrad, mm, mrad, MeV/u, ns
};

// Lines of the last count: comments, valid data lines and all lines; -1 while not counted. The lines that
// are no rays (too few values; Z, N or q no whole number of its range, q above Z; a value that is no
// finite number; an energy of 0 or less) are counted too, and the first of them is described with its
// line number, field and value. A read that fails before the end counts the rest as one refused line
// ("line 9: the file could not be read on from here."), so that the rays counted are not taken for the
// whole file.
struct InputRayStatistics {
    int comments = -1;
    int data = -1;
    int total = -1;
    int refused = -1;
    std::string firstRefused;   // "line 7, E = -1: the energy must be above 0 MeV/u.", as the line writes it
    bool operator==(const InputRayStatistics&) const = default;
};

// The number of valid data lines of the file, with its statistics; -1 (statistics untouched) when the file
// does not open.
int CountInputRays(const std::filesystem::path& file, InputRayStatistics& statistics);

// Reads the rays of one file in turn; owns the open file.
class InputRayReader {
public:
    InputRayReader() = default;
    ~InputRayReader();
    InputRayReader(const InputRayReader&) = delete;
    InputRayReader& operator=(const InputRayReader&) = delete;

    bool Open(const std::filesystem::path& file);
    void Close();
    bool IsOpen() const { return m_file != nullptr; }
    // Comment lines met by the reads so far.
    int Comments() const { return m_comments; }

    // The next valid data line into ray: kInputRayRead; kInputRayNoFile without an open file. At the end
    // of the file kInputRayEnd, or with rewind reading goes on from the first line (kInputRayRewindFailed
    // when that fails) until a valid line, and stops with kInputRayEnd after a whole pass without one.
    // Invalid lines are skipped. Allocation-free once a line as long as the longest of the file was read
    // (lines up to kReservedLineLength never allocate).
    int ReadInputRay(s_InputRay& ray, bool rewind);

    static constexpr std::size_t kReservedLineLength = 4096;

private:
    std::FILE* m_file = nullptr;
    TextLineReader m_lines{nullptr};
    std::string m_line;   // the last line read; keeps its room from one read to the next
    int m_comments = 0;
};

// The same for a reader that may be missing (kInputRayNoFile).
int ReadInputRay(InputRayReader* reader, s_InputRay& ray, bool rewind);

} // namespace zefo
