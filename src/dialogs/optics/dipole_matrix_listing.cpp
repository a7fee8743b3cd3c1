/*
 * Formats a dipole's bend line and its matrices as text lines in TRANSPORT's layout. Cells have a
 * fixed width so that columns line up beneath each other, and the listing only formats: it neither
 * converts units nor changes the matrices.
 */
#include "dialogs/optics/dipole_matrix_listing.h"

#include "base/number_text.h"
#include "numerics/OPTICAL_MATRIX.h"

#include <cmath>

namespace zefo {

namespace {

constexpr double kDegreeToRadian = 0.017453292519943;
constexpr double kTeslaToKilogauss = 10.0;
constexpr const char* kLetters = "XTYFLD";

// Unlike TransportMatrixCell, this has no short form for 1, which prints as "+1.0000e+00".
std::string secondOrderElement(double v)
{
    return v == 0.0 ? std::string("   0         ") : StringPrintf("  %+-11.4e", v);
}

} // namespace

std::string TransportMatrixCell(double v)
{
    if (v == 0.0)
        return "   0         ";
    // The comparison is exact, so a value that merely rounds to 1 prints as "+1.0000e+00" and
    // stays distinguishable from a true 1.
    if (v == 1.0)
        return "   1         ";
    return StringPrintf("  %+-11.4e", v);
}

std::string DipoleBendLine(double radius_m, double angle_deg, double field_T)
{
    // The length stays positive and the bending direction goes into the field's sign: 3 m, -30
    // degrees and 1.2 T give "4.0  1.571   -12...".
    const double length_m = std::fabs(radius_m * angle_deg * kDegreeToRadian);
    double field_kG = field_T * kTeslaToKilogauss;
    if (angle_deg < 0.0)
        field_kG = -field_kG;
    return StringPrintf("4.0  %.4g   %.4g...", length_m, field_kG);
}

std::vector<std::string> DipoleMatrixListing(const OPTICAL_MATRIX& R, const SecondOrderSet& T,
                                             bool withSecondOrder)
{
    const std::string dashes(87, '-');
    std::vector<std::string> lines = {" ", dashes,
                                      " ", std::string(59, ' ') + "transport format [cm-mrad]",
                                      " ", std::string(24, ' ') + "* TRANSFORM 1 *",
                                      " "};
    for (int i = 0; i < 6; ++i) {
        std::string row = StringPrintf("  %d [%c]:  ", i + 1, kLetters[i]);
        for (int j = 0; j < 6; ++j)
            row += TransportMatrixCell(R(i, j));
        lines.push_back(std::move(row));
    }
    lines.insert(lines.end(), {" ", dashes, " "});
    if (!withSecondOrder)
        return lines;
    lines.insert(lines.end(), {std::string(24, ' ') + "* TRANSFORM 2 *", " "});
    for (int k = 0; k < 6; ++k) {
        for (int i = 0; i < 6; ++i) {
            std::string row = StringPrintf("  %d   %d:  ", k + 1, i + 1);
            // Row i stops at the diagonal, so each block lists 1 + 2 + ... + 6 = 21 elements;
            // those above the diagonal are not shown.
            for (int j = 0; j <= i; ++j)
                row += secondOrderElement(T[k](i, j));
            lines.push_back(std::move(row));
        }
        // Dashes separate the blocks, so none follow the sixth.
        if (k < 5)
            lines.push_back(dashes);
    }
    return lines;
}

} // namespace zefo
