/*
 * Translates a fitting constraint into TRANSPORT numbers and a card, decides which first-order
 * elements have nothing to fit, and lists the cumulative matrices. FitMatrixListing makes one pass
 * over the first order and one over the second, formatting each term and remembering the largest
 * per output coordinate on the way. With aberrations asked for, those largest terms feed the
 * closing table, where AberrationStatus grades them.
 */
#include "dialogs/optics/fit_constraint.h"

#include "base/number_text.h"
#include "numerics/BEAM.h"
#include "numerics/OPTICAL_MATRIX.h"

#include <algorithm>
#include <cmath>

namespace zefo {

namespace {

constexpr const char* kFitCoordinateLetters = "XTYFLD";
constexpr int kFitRuleLength = 87;

// Which first-order elements a line without coupling fixes (rows i, columns j, coordinates x a y b l d).
constexpr int kFirstOrderKinds[6][6] = {
    {1, 1, 0, 0, 0, 1}, {1, 1, 0, 0, 0, 1}, {0, 0, 1, 1, 0, 1},
    {0, 0, 1, 1, 0, 1}, {1, 1, 1, 1, 2, 1}, {0, 0, 0, 0, 0, 1},
};

// A listed term: "   0" for exactly 0, else "%+-11.4e"; 13 characters wide.
std::string listedTerm(double v) { return v == 0.0 ? std::string("   0         ") : StringPrintf("  %+-11.4e", v); }

// a reaches b when it is at least b less a relative part in 1e9: terms printed alike fall in one class.
bool reaches(double a, double b) { return a >= b - 1e-9 * std::fabs(b); }

// The largest absolute term of one output coordinate.
struct LargestTerm {
    // Digits are 1-based coordinate numbers, output first: 16 for first order, 126 for second
    // order. It stays 0 when no term differs from 0.
    int code = 0;
    double value = 0.0;
};

} // namespace

TransportNumbers TransportNumbersOf(int elementIndex, int secondOrderCode)
{
    // After clamping, an index below 0 counts as 0 and one above 43 as the second-order element.
    const int index = ClampFitElement(elementIndex);
    // Row by row, six to a row: index 8 gives 8 / 6 + 1 = 2 and 8 % 6 + 1 = 3, so (-2, 3).
    if (index < 36)
        return {-(index / 6 + 1), index % 6 + 1};
    // Index 36 gives (1, 1) and 42 gives (7, 7).
    if (index < kFitSecondOrderIndex)
        return {index - 35, index - 35};
    // Code 126 splits into (-1, 26).
    return {-(secondOrderCode / 100), secondOrderCode % 100};
}

std::string FitConstraintCard(int kind, int elementIndex, int secondOrderCode, double value, double accuracy,
                              const std::string& name)
{
    const TransportNumbers n = TransportNumbersOf(elementIndex, secondOrderCode);
    // Kind 1, index 8, value 0 and accuracy 0.01 give 10.1   -2.  3.   0   0.01, then the quoted
    // name.
    return StringPrintf("10.%d   %d.  %d.   %g   %g   ", kind, n.I, n.J, value, accuracy) + "\"" + name + "\"";
}

int ClampFitElement(int elementIndex) { return std::clamp(elementIndex, 0, kFitElementCount - 1); }

int FirstOrderElementKind(int i, int j)
{
    // Indices outside the table count as an ordinary element, so FitElementFixed does not disable
    // them.
    if (i < 0 || i > 5 || j < 0 || j > 5)
        return 1;
    return kFirstOrderKinds[i][j];
}

// The comparisons are exact on purpose of the rule: a coupled line with even a tiny value in such
// an element leaves it open to fitting.
bool FitElementFixed(int i, int j, double value)
{
    const int kind = FirstOrderElementKind(i, j);
    return (kind == 0 && value == 0.0) || (kind == 2 && value == 1.0);
}

const char* AberrationStatus(double h, double g)
{
    // The limits are tested in rising order, so each later return already implies the earlier ones
    // were reached. With h = 3, g = 0.9 gives the blank, 1 "attention", 3 "Critical" and 9 "VERY
    // Critical". The negated tests also send NaN to the blank.
    if (!(h > 0.0) || !(g > 0.0) || !reaches(g, h / 3.0))
        return " ";
    if (!reaches(g, h))
        return "attention";
    if (!reaches(g, 3.0 * h))
        return "Critical";
    return "VERY Critical";
}

std::string FitMatrixListingTitle(const std::string& blockName, bool aberrations)
{
    std::string title = "  Block: \"" + blockName + "\"";
    title += aberrations ? "    Aberrations (Elements normalized on Phase Space)" : "    Matrices: \"GLOBAL\"";
    return title;
}

std::vector<std::string> FitMatrixListing(const FitMatrixListingInput& in)
{
    // R and T must be set by the caller; only the beam may be null.
    const OPTICAL_MATRIX& R = *in.R;
    const SecondOrderSet& T = *in.T;
    // Without a beam the factors are 1, and an aberration listing then analyses the unscaled
    // terms.
    const bool scaled = in.aberrations && in.beam;
    auto beam = [&](int k) { return scaled ? (*in.beam)(k, 0) : 1.0; };
    const std::string rule(kFitRuleLength, '-');

    std::vector<std::string> lines = {" ", FitMatrixListingTitle(in.blockName, in.aberrations)};
    if (in.aberrations)
        lines.push_back("                    1st order : (a/b)*beam(b); 2nd order: (a/b/c)*beam(b)*beam(c)");
    lines.push_back(" ");
    lines.push_back(std::string(59, ' ') + (in.units ? "transport format [cm-mrad]" : "transport format [mm-mrad]"));
    lines.insert(lines.end(), {" ", std::string(24, ' ') + "* TRANSFORM 1 *", " "});

    LargestTerm first[6], second[6];
    for (int i = 0; i < 6; ++i) {
        std::string row = StringPrintf("  %d [%c]:  ", i + 1, kFitCoordinateLetters[i]);
        for (int j = 0; j < 6; ++j) {
            const double v = R(i, j) * beam(j);
            row += listedTerm(v);
            // Strictly greater, so the first of several equal terms is kept. The signed value is
            // stored, and its sign appears in the table.
            if (std::fabs(v) > std::fabs(first[i].value))
                first[i] = {10 * (i + 1) + j + 1, v};
        }
        lines.push_back(std::move(row));
    }
    lines.insert(lines.end(), {" ", rule, " ", std::string(24, ' ') + "* TRANSFORM 2 *", " "});
    for (int c = 0; c < 6; ++c) {
        for (int i = 0; i < 6; ++i) {
            std::string row = StringPrintf("  %d   %d:  ", c + 1, i + 1);
            // Only terms with j up to i are listed and searched, so each pair of input coordinates
            // appears once.
            for (int j = 0; j <= i; ++j) {
                const double v = T[c](i, j) * beam(j) * beam(i);   // T(c, j, i), j not above i
                row += listedTerm(v);
                // For c = 0, j = 1, i = 5 the code is 100 + 20 + 6 = 126, the smaller input
                // coordinate first.
                if (std::fabs(v) > std::fabs(second[c].value))
                    second[c] = {100 * (c + 1) + 10 * (j + 1) + i + 1, v};
            }
            lines.push_back(std::move(row));
        }
        if (c < 5)
            lines.push_back(rule);
    }
    // The largest terms were collected in any case, but the plain listing ends before they are
    // shown.
    if (!in.aberrations)
        return lines;

    lines.insert(lines.end(), {" ", rule, " ", "        *  Aberration analysis  *    (Absolute largest value)", " ",
                               "       :     1st order        |     2nd order       |",
                               "       : index     value      |  index     value    |   status", rule});
    // A coordinate whose terms are all 0 prints the codes 00 or 000, and its status is blank.
    for (int i = 0; i < 6; ++i)
        lines.push_back(StringPrintf("  %d [%c]:  %02d     %+8.2e    |   %03d    %+8.2e  |  %s", i + 1,
                                     kFitCoordinateLetters[i], first[i].code, first[i].value, second[i].code,
                                     second[i].value,
                                     AberrationStatus(std::fabs(first[i].value), std::fabs(second[i].value))));
    return lines;
}

} // namespace zefo
