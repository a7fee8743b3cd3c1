#pragma once
// The rows of an evaporation input list (".csev"): the initial excited nuclei of an evaporation run, one
// per line, as seven columns
//
//     Z  N  CS  dCS  shape  Lower  Upper        (integers; mb; mb, not used; shape code; MeV; MeV)
//
// separated by runs of blanks, tabs and the characters ( ) , [ ] { | }. A line starting with '!' is a
// comment. Readers keep the first 999 characters of a line. A row is taken only when each of its first six
// columns is followed by more text on the line; an Upper missing after a trailing separator reads as the
// missing marker -777. Shape codes: 0 Gaussian between Lower and Upper (the difference its FWHM),
// 1 rectangle, 2 triangle falling from Lower to Upper, 3 triangle rising; any other code takes the run's
// own window shape. The pick-up calculator writes such lists with the shape token "R0".
#include <cstddef>
#include <string>
#include <string_view>

namespace zefo {

inline constexpr std::size_t kCsevLineLength = 999;   // characters of a line that readers keep

// How the shape column is read. The evaporation run looks for the first 'R' in the rest of the row after
// dCS (else the first 'r') and reads the integer after it, or the next integer token when there is
// neither letter. The list statistics read it as a plain integer token, so that "R0" reads -777.
enum class CsevShapeRule { kAfterLetterR, kPlainInteger };

struct CsevRow {
    int Z = 0;
    int N = 0;
    double CS = 0.0;      // mb
    double dCS = 0.0;     // mb, read and not used
    int shape = 0;
    double Lower = 0.0;   // MeV
    double Upper = 0.0;   // MeV; -777 when the row ends after a separator behind Lower
};

struct CsevLine {
    enum Kind {
        kComment,   // '!' first, or nothing but separators
        kRow,       // a nucleus to take
        kSkipped,   // a data row that cannot be taken; problem says why
    };
    Kind kind = kComment;
    CsevRow row;
    std::string problem;
};

// Reads one line (without its line end; a CR or LF ends it as well).
CsevLine ParseCsevLine(std::string_view line, CsevShapeRule rule);

} // namespace zefo
