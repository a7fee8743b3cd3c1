/*
 * Turns an ideal magnet record into dialog texts and into a printed report. IdealMagnetStatics
 * formats the derived values, or puts a short error word in place of those that a flagged input
 * spoils. IdealMagnetReport works on local copies of the strengths, completes them for the magnet
 * type, has the matrices built from them and appends the matrix listing to the element's data.
 * Neither changes the record.
 */
#include "dialogs/optics/ideal_magnet_report.h"

#include "base/number_text.h"
#include "beamline/s_ideal_magnet.h"
#include "dialogs/optics/dipole_matrix_listing.h"
#include "numerics/OPTICAL_MATRIX.h"
#include "numerics/ideal_magnet.h"

#include <cmath>

namespace zefo {

namespace {

constexpr int kReplacedInputs = s_ideal_magnet::kBadAperture | s_ideal_magnet::kBadBrho |
                                s_ideal_magnet::kBadField | s_ideal_magnet::kBadLength | s_ideal_magnet::kBadAngle;

constexpr double kStraight_per_m = 1e-12;   // the curvature of a straight element

} // namespace

// A type outside 0..3 gives an empty text, not null, so callers can use it directly in a line.
const char* IdealMagnetTypeName(int type)
{
    static constexpr const char* kNames[] = {"Bending magnet", "Quadrupole", "Sextupole", "Electrostatic dipole"};
    return type >= 0 && type <= 3 ? kNames[type] : "";
}

IdealMagnetTexts IdealMagnetStatics(const s_ideal_magnet& r)
{
    IdealMagnetTexts t;
    t.matricesAllowed = !r.HasFlag(kReplacedInputs);
    const int type = r.GetInputMode();
    if (type == s_ideal_magnet::kBendingMagnet) {
        t.indexLetter = "x";
        // The radius names a bad angle before a bad length, while the strengths below test the
        // length first. With both flags set the radius reads "wrong Angle" and the other three
        // "bad Length".
        if (r.HasFlag(s_ideal_magnet::kBadAngle))
            t.radius = "wrong Angle";
        else if (r.HasFlag(s_ideal_magnet::kBadLength))
            t.radius = "bad Length";
        else
            t.radius = FormatNumber("%.4g", r.radius);
        const char* word = r.HasFlag(s_ideal_magnet::kBadLength)  ? "bad Length"
                           : r.HasFlag(s_ideal_magnet::kBadAngle) ? "wrong Angle"
                                                                  : nullptr;
        if (word) {
            t.strength = t.strengthY = t.curvature = word;
        } else {
            t.strength = FormatNumber("%.4g", r.kx2);
            t.strengthY = FormatNumber("%.4g", r.ky2);
            t.curvature = FormatNumber("%.4g", r.h);
        }
        return t;
    }
    // Only a bend shows a radius; the other types get a blank.
    t.radius = " ";
    t.indexLetter = type == s_ideal_magnet::kQuadrupole ? "q" : "s";
    // The first flag that applies wins, in the order aperture, Brho, field, and its word replaces
    // all three derived texts.
    const char* word = r.HasFlag(s_ideal_magnet::kBadAperture) ? "bad Aperture"
                       : r.HasFlag(s_ideal_magnet::kBadBrho)   ? "wrong Brho"
                       : r.HasFlag(s_ideal_magnet::kBadField)  ? "bad Bfield"
                                                               : nullptr;
    if (word) {
        t.strength = t.strengthY = t.curvature = word;
        return t;
    }
    t.strength = FormatNumber("%.4g", type == s_ideal_magnet::kQuadrupole ? r.kx2 : r.ks);
    // By this point the strength is already shown; a bad N or beta replaces only the curvature
    // text.
    if (type == s_ideal_magnet::kQuadrupole && r.HasFlag(s_ideal_magnet::kBadN))
        t.curvature = "wrong N";
    else if (type == s_ideal_magnet::kSextupole && r.HasFlag(s_ideal_magnet::kBadBeta))
        t.curvature = "wrong beta";
    else
        t.curvature = FormatNumber("%.3g", r.h);
    return t;
}

std::vector<std::string> IdealMagnetReport(const s_ideal_magnet& r, bool secondOrder)
{
    const int type = r.GetInputMode();
    // Working strengths: the quadrupole's field index from its strength and h, the sextupole's beta (in
    // the percent units of the matrix builder) and its equal focusing in both planes.
    double h = r.h, n = r.n, beta = r.beta, kx2 = r.kx2, ky2 = r.ky2;
    // A bend of angle 0 derives h = 0, which the builder cannot divide by: it is a straight element.
    if (std::fabs(h) < kStraight_per_m)
        h = h < 0.0 ? -kStraight_per_m : kStraight_per_m;
    const double ks = r.ks;
    if (type == s_ideal_magnet::kQuadrupole) {
        // Example: kx2 = 0.5 and h = 0.1 give n = -50. The lower limit set on h above keeps this
        // division, and the one for beta, away from 0.
        n = -kx2 / h / h;
        beta = 0.0;
    } else if (type == s_ideal_magnet::kSextupole) {
        // Example: ks = 0.002 and h = 0.1 give 2, which the factor 100 below turns into 200 for
        // the builder.
        beta = ks / h / h / h;
        n = 0.0;
        kx2 = ky2 = std::sqrt(h) * ks;
        beta *= 100.0;
    }
    OPTICAL_MATRIX R;
    SecondOrderSet T;
    // R and T are filled here from the working values, so h and the strengths must be final before
    // this call.
    IdealMagnetMatrices(type, secondOrder, n, beta, kx2, ky2, ks, r.length, h, R, T, true);

    std::vector<std::string> lines = {" ", IdealMagnetTypeName(type), " "};
    lines.push_back(StringPrintf("Length = %.4f", r.length));
    // From here n, beta, the strengths and h are printed as the builder received them, which can
    // differ from the record: a straight element shows h as 1e-12, not 0.
    lines.push_back(StringPrintf("     n = %.4e", n));
    lines.push_back(StringPrintf("  beta = %.4e", beta));
    // A bend is described by its angle and radius, the other types by aperture, field and Brho.
    if (type == s_ideal_magnet::kBendingMagnet) {
        lines.push_back(" angle = " + FormatNumber("%.4g", r.angle));
        lines.push_back("radius = " + FormatNumber("%.3g", r.radius));
    } else {
        lines.push_back(StringPrintf("half-ap= %.3f", r.halfAperture));
        lines.push_back(StringPrintf("Bfield = %.4f", r.poleTipField));
        lines.push_back(StringPrintf("  Brho = %.4f", r.brho));
    }
    lines.push_back(StringPrintf("   k2x = %+.4e", kx2));
    lines.push_back(StringPrintf("   k2y = %+.4e", ky2));
    lines.push_back(StringPrintf("   k2s = %+.4e", ks));
    lines.push_back(StringPrintf("     h =  %.4e", h));
    // The returned listing lives until the loop ends, so its lines can be moved out instead of
    // copied.
    for (std::string& line : DipoleMatrixListing(R, T, secondOrder))
        lines.push_back(std::move(line));
    return lines;
}

} // namespace zefo
