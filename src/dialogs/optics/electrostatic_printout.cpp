/*
 * Builds the first-order, selection and second-order matrices of an electrostatic dipole, turns
 * them into a text listing, and can write them back into the block. PrintElectrostaticDipole fills
 * one ElectrostaticPrintout: it cleans the first order, derives the selection from it, and only
 * then produces the lines. ElectrostaticPrintoutLines reads nothing but that printout.
 * AssignElectrostaticMatrices is a separate later step that copies a finished printout into the
 * block and converts the copies to the block's own units.
 */
#include "dialogs/optics/electrostatic_printout.h"

#include "base/number_text.h"
#include "beamline/BLOCK_ED.h"
#include "dialogs/optics/dipole_matrix_listing.h"
#include "dialogs/optics/ideal_magnet_report.h"
#include "nucdata/kinematics.h"

#include <cmath>

namespace zefo {

namespace {

constexpr double kNegligibleMatrixElement = 1e-12;
constexpr double kSmallestDeflectorStrength = 1e-24;   // 1/m^2
constexpr double kNegligibleFocusing = 1e-10;
constexpr int kPrintoutListedSecondOrder = 4;
constexpr const char* kListedRowLetters = "XTYFLD";
constexpr const char* kElectrodeShapeNames[] = {"Cylindrical", "Spherical", "Toroidal", "Doesn't exist!"};

// The comparison is strict, so an element of exactly 1e-12 stays; smaller ones of either sign
// become exactly 0.
void zeroNegligible(OPTICAL_MATRIX& M)
{
    for (int i = 0; i < kOpticCoordinates; ++i)
        for (int j = 0; j < kOpticCoordinates; ++j)
            if (std::fabs(M(i, j)) < kNegligibleMatrixElement)
                M(i, j) = 0.0;
}

// Keeps the sign while lifting the magnitude to at least 1e-24; an exact 0 becomes +1e-24.
double strengthAwayFromZero(double v)
{
    if (std::fabs(v) < kSmallestDeflectorStrength)
        return v < 0.0 ? -kSmallestDeflectorStrength : kSmallestDeflectorStrength;
    return v;
}

// A null order leaves its line out, which is how the two first-order headings are made.
void appendListingHeader(std::vector<std::string>& lines, const char* transform, const char* order,
                        const char* title)
{
    const std::string dashes(87, '-');
    lines.insert(lines.end(), {dashes, " ", std::string(59, ' ') + "transport format [cm-mrad]", " ",
                               std::string(24, ' ') + transform});
    if (order)
        lines.push_back(order);
    lines.insert(lines.end(), {" ", title, " ", " "});
}

// Block 0 labels the rows with coordinate letters, as in "1 [X]:"; any other value is printed as
// the number of a second-order matrix, as in "2  1:".
void appendMatrixRows(std::vector<std::string>& lines, const OPTICAL_MATRIX& M, int block)
{
    for (int i = 0; i < kOpticCoordinates; ++i) {
        std::string row = block == 0 ? StringPrintf("  %d [%c]:  ", i + 1, kListedRowLetters[i])
                                     : StringPrintf("  %d  %d:  ", block, i + 1);
        for (int j = 0; j < kOpticCoordinates; ++j)
            row += TransportMatrixCell(M(i, j));
        lines.push_back(std::move(row));
    }
}

} // namespace

ElectrostaticPrintout PrintElectrostaticDipole(BLOCK_ED& block)
{
    ElectrostaticPrintout p;
    p.record.Init();
    p.secondOrder.SetZero();
    OPTICAL_MATRIX builderSelection;
    // The selection matrix handed to the builder is dropped: p.selection is derived below from the
    // cleaned first order instead.
    BuildElectrostaticDipoleMatrix(block, p.record, p.firstOrder, builderSelection, p.secondOrder);
    p.withSecondOrder = block.GetCalculate2Order() > 0;
    zeroNegligible(p.firstOrder);
    // Only the matrices that get listed are cleaned; the remaining ones keep their tiny elements
    // and are still copied by AssignElectrostaticMatrices.
    for (int k = 0; k < kPrintoutListedSecondOrder; ++k)
        zeroNegligible(p.secondOrder[k]);

    // An electric field selects p v, not p: with relative deviations of p v = (2 - beta^2) x those of p,
    // the dispersive terms of the selection follow from the momentum ones.
    const double beta = p.record.velocity;
    // F runs from 2 for a slow ion towards 1 near the speed of light; beta = 0.6 gives 1.64.
    const double F = 2.0 - beta * beta;
    p.selection = p.firstOrder;
    // The d column and the l row each take one factor 1/F, so (l|d), which lies in both, takes
    // two: with F = 1.64 it is divided by 2.6896. The diagonal terms stay as they are.
    p.selection(kCoordX, kCoordD) /= F;
    p.selection(kCoordA, kCoordD) /= F;
    p.selection(kCoordL, kCoordX) /= F;
    p.selection(kCoordL, kCoordA) /= F;
    p.selection(kCoordL, kCoordD) /= F * F;
    // Must come last, because the listing reads the record, both first-order matrices and the
    // second-order flag.
    p.lines = ElectrostaticPrintoutLines(p);
    return p;
}

std::vector<std::string> ElectrostaticPrintoutLines(const ElectrostaticPrintout& p)
{
    const s_ideal_magnet& r = p.record;
    const double kx2 = strengthAwayFromZero(r.kx2), ky2 = strengthAwayFromZero(r.ky2);
    double exi = std::sqrt(std::fabs(kx2)) * r.radius;
    double neta = std::sqrt(std::fabs(ky2)) * r.radius;
    // A strength lifted to 1e-24 gives 1e-12 times the radius here, so a plane without focusing
    // still prints 0: a radius of 2 m gives 2e-12, below the 1e-10 limit.
    if (exi < kNegligibleFocusing)
        exi = 0.0;
    if (neta < kNegligibleFocusing)
        neta = 0.0;
    // The energy factors of the deflector: with gamma and a = (gamma - 1) / 2 of the reference ion.
    const double beta = r.velocity;
    const double gamma = GammaFromBeta(beta);
    const double a = (gamma - 1.0) / 2.0;
    // Since 1 + a = (gamma + 1) / 2, Nk and Nm add up to 1. At rest they are 1 and 0; gamma = 1.25
    // gives a = 0.125, Nk = 0.9111 and Nm = 0.0889.
    const double Nk = ((gamma * gamma + 1.0) / 2.0 / (1.0 + a)) / gamma;
    const double Nm = ((gamma - 1.0) / 2.0 / (1.0 + a)) / gamma;

    // A shape outside 0..2 is sent to the last name, which keeps the array access in range.
    const int shape = r.electrodeShape >= 0 && r.electrodeShape <= 2 ? r.electrodeShape : 3;
    std::vector<std::string> lines = {" ", IdealMagnetTypeName(r.magnetType), StringPrintf("mode = %s", kElectrodeShapeNames[shape]), " ",
                                      StringPrintf("direct = %c", r.deflectionPlane == 1 ? 'Y' : 'X'),
                                      StringPrintf("radius = %.3g m", r.radius)};
    if (r.electrodeShape == s_ideal_magnet::kToroidal)
        lines.push_back(StringPrintf(" tor_r = %.3g m", r.secondElectrodeRadius));
    lines.insert(lines.end(), {StringPrintf(" angle = %.4g deg", r.angle), StringPrintf("length = %.4g m", r.length),
                               StringPrintf("     n = %.3g", r.n), StringPrintf("  beta = %.5g", beta),
                               StringPrintf("  e_xi = %.5g", exi), StringPrintf(" n_eta = %.5g", neta),
                               StringPrintf("    Nk = %.5g", Nk), StringPrintf("    Nm = %.5g", Nm),
                               StringPrintf("   k2x = %.3g m^(-2)", kx2), StringPrintf("   k2y = %.3g m^(-2)", ky2),
                               " "});
    appendListingHeader(lines, "* TRANSFORM 1 *", nullptr, "[D] --  Momentum transfer matrix (Important!)");
    appendMatrixRows(lines, p.firstOrder, 0);
    lines.push_back(" ");
    appendListingHeader(lines, "* TRANSFORM 1 *", nullptr, "[D] --  Electrostatic rigidity selection (Important!)");
    appendMatrixRows(lines, p.selection, 0);
    if (!p.withSecondOrder)
        return lines;
    appendListingHeader(lines, "* TRANSFORM 2 *", "                         Second Order",
                       "[D] --  Momentum transfer matrix (Important!)");
    // k is the printed matrix number and starts at 1, while the set is indexed from 0.
    for (int k = 1; k <= kPrintoutListedSecondOrder; ++k) {
        lines.insert(lines.end(), {std::string(87, '-'), " "});
        appendMatrixRows(lines, p.secondOrder[k - 1], k);
    }
    return lines;
}

void AssignElectrostaticMatrices(BLOCK_ED& block, const ElectrostaticPrintout& p)
{
    // Comes before the copies, so nothing it clears can be a map set below.
    block.ClearHigherOrders();
    block.SetSecondOrder(p.withSecondOrder);
    MATRIX::Copy(block.OwnMatrix(), p.firstOrder);
    MATRIX::Copy(block.ExtraMatrix(), p.selection);
    // The conversion works on the block's copies; the printout stays in the units it was listed
    // in.
    MATRIX::ConvertUnits(block.OwnMatrix(), kUnitsMillimetre, kFirstOrderKind);
    MATRIX::ConvertUnits(block.ExtraMatrix(), kUnitsMillimetre, kFirstOrderKind);
    // All the second-order matrices are copied here, not just the listed ones. Without the flag
    // none is copied.
    if (p.withSecondOrder) {
        for (int k = 0; k < kOpticCoordinates; ++k)
            MATRIX::Copy(block.OwnSecondOrder()[k], p.secondOrder[k]);
        block.OwnSecondOrder().ConvertUnits(kUnitsMillimetre);
    }
    block.SetCorrespondErho(block.GetErho());
}

} // namespace zefo
