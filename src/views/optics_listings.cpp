/*
 * Turns the state of the beam line's optics into three text listings, returned as lines that align
 * in a fixed-width font: matrices, settings and debug characteristics. The first two walk the same
 * blocks through visitOpticalBlocks and number them alike, so block 5 of one is block 5 of the
 * other. The debug listing walks the line itself and begins with the stripper. Settings rows are
 * laid over a blank line at fixed columns, while matrix rows and debug values get their alignment
 * from printf widths. Unit conversions are made on local copies.
 */
#include "views/optics_listings.h"

#include "base/number_text.h"
#include "beamline/BLOCK.h"
#include "beamline/BLOCK_D.h"
#include "beamline/BLOCK_Drift.h"
#include "beamline/BLOCK_ED.h"
#include "beamline/BLOCK_Optic.h"
#include "beamline/BeamLine.h"
#include "beamline/block_kinds.h"
#include "beamline/block_walkers.h"
#include "beamline/line_positions.h"
#include "beamline/s_slit_one.h"
#include "beamline/s_slit_pair.h"
#include "numerics/BEAM.h"
#include "numerics/MATRIX.h"
#include "numerics/OPTICAL_MATRIX.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace zefo {

namespace {

// Indexed by the drift mode, so the order must follow the mode numbers 0 to 3; a further mode
// needs a name here and a wider range check in driftModeName.
constexpr const char* kDriftModeNames[] = {"beam-line", "standard", "multipole", "e-quadrupole"};
constexpr double kKilogaussPerTesla = 10.0;
constexpr double kVoltsPerMegavolt = 1.0e6;   // electric rigidity: V (J/C) to MJ/C

const char* driftModeName(int mode) { return mode >= 0 && mode <= 3 ? kDriftModeNames[mode] : "?"; }

// The optical blocks the listings show: the enabled blocks after the stripper that carry a matrix.
template <class Visit>
void visitOpticalBlocks(BeamLine& line, Visit visit)
{
    // Without a stripper nothing is visited, and the listings built on this walk keep their titles
    // but have no block entries.
    BLOCK* stripper = line.StripperAsBlock();
    if (!stripper)
        return;
    // The stripper itself is left out. The next block is looked up only after visit returns, so
    // visit must leave its block on the line.
    for (BLOCK* block = NextEnabledBlock(stripper); block; block = NextEnabledBlock(block))
        if (block->IsOptic())
            if (auto* optic = dynamic_cast<BLOCK_Optic*>(block))
                visit(*optic);
}

// Writes text over line from column on; what would run past the line's end is cut.
void overwrite(std::string& line, std::size_t column, const std::string& text)
{
    // Besides skipping a pointless write, this keeps the unsigned subtraction below from wrapping
    // round and replace from throwing on a start past the end.
    if (column >= line.size())
        return;
    // In a line of 229 characters, a text of 12 at column 225 writes its first 4 only; the line
    // never grows.
    const std::size_t count = std::min(text.size(), line.size() - column);
    line.replace(column, count, text, 0, count);
}

// ---- first-order matrices

std::string matrixRow(const MATRIX& local, const MATRIX& global, const MATRIX& beam, int row)
{
    // Elements are 12 characters wide, two blanks and a number such as +1.234e+00, except in the
    // narrower L column. A change of width here also shifts the rows against the titles typed out
    // in FirstOrderMatrixListing.
    std::string text = " ";
    for (int k = 0; k < kOpticCoordinates; ++k)
        text += MatrixElementText(local(row, k), k);
    text += "  |  ";
    for (int k = 0; k < kOpticCoordinates; ++k)
        text += MatrixElementText(global(row, k), k);
    text += "  |  ";
    const double component = beam(row, 0);
    // The zero text is padded to the same 12 characters as a formatted number, so the closing bar
    // stays in place.
    text += component == 0.0 ? std::string("   0        ") : StringPrintf("  %+-10.3e", component);
    return text + " |";
}

// ---- optics settings

constexpr std::array<int, 23> kColumnWidths = {4, 17, 11, 8, 8, 10, 10, 10, 9, 9, 7, 5,
                                               7, 7, 6, 6, 6, 6, 7, 6, 6, 6, 6};
// The sum of kColumnWidths; change both together, or the dashed rules no longer match the table.
constexpr int kTableWidth = 177;
// Longer than the table, so that text in the last column, which starts at 171, can run past 177
// without being cut.
constexpr std::size_t kTableLine = 229;

// Start of column k (1-based).
std::size_t columnStart(int k)
{
    // Adds the widths of the columns before k: column 1 starts at 0, column 2 at 4, column 3 at 4
    // + 17 = 21.
    int start = 0;
    for (int i = 0; i + 1 < k; ++i)
        start += kColumnWidths[static_cast<std::size_t>(i)];
    return static_cast<std::size_t>(start);
}

// One row of the settings table, blank at first. A cell that is not put stays blank, and rows keep
// their trailing blanks.
class TableLine {
public:
    // A cell is not held to its column's width: longer text runs on into the next columns, and
    // where two texts overlap the later put wins.
    void put(int column, const std::string& text, int shift = 0) { overwrite(m_text, columnStart(column) + shift, text); }
    const std::string& text() const { return m_text; }

private:
    std::string m_text = std::string(kTableLine, ' ');
};

// All 23 cells must be given: a shorter initializer leaves null pointers at the end, and a
// std::string cannot be made from null.
std::string tableRow(const std::array<const char*, 23>& cells)
{
    TableLine line;
    for (int k = 1; k <= 23; ++k)
        line.put(k, cells[static_cast<std::size_t>(k - 1)]);
    return line.text();
}

const char* yesOrDash(bool on) { return on ? "yes" : "-"; }
// Any shape other than kRectangle is written as an ellipse.
const char* shapeName(int shape) { return shape == s_slit_pair::kRectangle ? "rectn" : "ellps"; }

std::string settingsRow(BLOCK_Optic& block, int number)
{
    TableLine line;
    line.put(1, StringPrintf("%d.", number));
    line.put(2, block.GetName());
    line.put(3, block.GetTypeName());
    line.put(4, StringPrintf("%.3f", LengthBeforeBlock(&block)));
    line.put(5, StringPrintf("%.3f", block.GetLength(false)));
    // The kind decides the cast below. static_cast checks nothing at run time, so each kind tested
    // must belong to the class it is cast to. Other kinds leave columns 6 to 12 blank.
    const int kind = block.GetKind();
    if (kind == blockkind::kDrift) {
        auto& drift = static_cast<BLOCK_Drift&>(block);
        // A stored length of exactly zero marks a drift that serves only as slits; its mode and
        // field cells stay blank. FirstOrderMatrixListing uses the same test.
        if (drift.StoredLength() == 0.0) {
            line.put(6, "SLITS");
        } else {
            line.put(6, driftModeName(drift.GetDriftMode()));
            // Columns 7 to 12 are filled for a multipole only; drifts of the other modes show just
            // the mode name.
            if (drift.GetDriftMode() == BLOCK_Drift::kMultipole) {
                line.put(7, StringPrintf("%+8.3f", drift.GetMagneticField()));
                line.put(8, StringPrintf("%.4f", drift.GetCorrespondBrho()));
                line.put(9, StringPrintf("%.2f", drift.GetRadius()));
                line.put(10, StringPrintf("%.2f", drift.GetEffectiveLength()));
                line.put(11, yesOrDash(drift.GetIncludeSecondOrder()));
                line.put(12, StringPrintf("%d", drift.GetCalculateAuto()), 1);
            }
        }
    } else if (kind == blockkind::kDipole) {
        auto& dipole = static_cast<BLOCK_D&>(block);
        // The star sends the reader to the second title row: column 6 holds an angle here, but a
        // mode name for a drift.
        line.put(6, StringPrintf("%+.1f *", dipole.GetAngle()));
        // The dipole's field is converted to share the kG column with the drift's, which is
        // printed as it is: 1.2 T becomes +12.000.
        line.put(7, StringPrintf("%+8.3f", dipole.GetField() * kKilogaussPerTesla));
        line.put(8, StringPrintf("%.4f*", dipole.GetRigidity()));
        line.put(9, StringPrintf("%.2f*", dipole.GetRadius()));
        line.put(10, StringPrintf("%.2f*", dipole.ArcLength()));
        line.put(11, yesOrDash(dipole.HasSecondOrderMatrix()));
    } else if (kind == blockkind::kElecDip) {
        auto& dipole = static_cast<BLOCK_ED&>(block);
        line.put(6, StringPrintf("%+.1f *", dipole.GetAngle()));
        line.put(7, StringPrintf("%.1fkV", dipole.GetVoltage()));
        // An electric rigidity of 2.5e6 V is written as 2.5000*, in the column that holds Brho for
        // the magnetic blocks.
        line.put(8, StringPrintf("%.4f*", dipole.GetErho() / kVoltsPerMegavolt));
        line.put(9, StringPrintf("%.2f*", dipole.GetRadius()));
        line.put(10, StringPrintf("%.2f*", dipole.ArcLength()));
        line.put(11, yesOrDash(dipole.HasSecondOrderMatrix()));
    }
    // Always two characters, one for each plane: "HV", "H-", "-V" or "--".
    std::string acceptance;
    acceptance += block.Plane(0).IsAngularAcceptanceUsed() ? 'H' : '-';
    acceptance += block.Plane(1).IsAngularAcceptanceUsed() ? 'V' : '-';
    line.put(13, acceptance, 1);
    const s_slit_pair& pair = block.SlitPair();
    line.put(14, shapeName(pair.slitShape));
    line.put(19, shapeName(pair.apertureShape));
    // Plane 0 fills columns 15-16 and 20-21, plane 1 fills 17-18 and 22-23; for plane 1 the left
    // slit edge goes to 15 + 2 * 1 = 17.
    for (int plane = 0; plane < 2; ++plane) {
        const s_slit_one& slit = block.Plane(plane).Slit();
        // An unused slit stays blank instead of showing a number that would read as a real edge;
        // the listing's closing notes tell the reader so.
        if (slit.IsUsed()) {
            line.put(15 + 2 * plane, StringPrintf("%+.0f", slit.GetLeftEdge()));
            line.put(16 + 2 * plane, StringPrintf("%+.0f", slit.GetRightEdge()));
        }
        if (slit.IsApertureUsed()) {
            line.put(20 + 2 * plane, StringPrintf("%+.0f", slit.GetLimitA()));
            line.put(21 + 2 * plane, StringPrintf("%+.0f", slit.GetLimitB()));
        }
    }
    return line.text();
}

// ---- debug table

constexpr const char* kDebugEmptyRow =
    "|              |         |         |       |       |       |       |       |       |       |       |          "
    "|          |          |          |          |          |";

} // namespace

// Only an exact zero gets the bare "0". In the L column 0.04 is rounded to "0.0", which still
// shows that the element is not zero.
std::string MatrixElementText(double value, int column)
{
    // -0.0 compares equal to 0 and is written as a zero too.
    if (value == 0.0)
        return column == kCoordL ? "  0  " : "   0        ";
    return column == kCoordL ? StringPrintf("  %.1f", value) : StringPrintf("  %+-10.3e", value);
}

std::vector<std::string> FirstOrderMatrixListing(BeamLine& line, const std::string& documentName)
{
    const std::string dashes(160, '-');
    std::vector<std::string> lines;
    lines.push_back("FILE: " + documentName + ";  First order matrix elements, Transport format [cm-mrad]");
    lines.push_back(dashes);
    lines.push_back("                       L O C A L        matrix                      |                      "
                    "G L O B A L       matrix                       |  Beam (sigma) |");
    lines.push_back(dashes);

    // The starting beam is copied and converted once, before the walk; it must be in the same
    // units as each block's global matrix for their product to make sense.
    BEAM initial = line.Optics().beam;
    MATRIX::ConvertUnits(initial, kUnitsCentimetre, kFirstOrderKind);
    int number = 0;
    visitOpticalBlocks(line, [&](BLOCK_Optic& block) {
        // Slit blocks are counted too, although they get no matrices, which keeps the numbers
        // equal to those of OpticsSettingsListing.
        ++number;
        // Copies in cm and mrad: the block's own matrices stay in the units it keeps them in.
        OPTICAL_MATRIX local = block.OwnMatrix();
        OPTICAL_MATRIX global = block.CumulativeMatrix();
        MATRIX::ConvertUnits(local, kUnitsCentimetre, kFirstOrderKind);
        MATRIX::ConvertUnits(global, kUnitsCentimetre, kFirstOrderKind);
        std::string blockLine = StringPrintf("%2d.  Block \"", number) + block.GetName() + "\": " +
                                block.GetTypeName() +
                                StringPrintf(",  Start: %.3f m,  Length : %.3f m", LengthBeforeBlock(&block),
                                             block.GetLength(false));
        // Stays blank for a kind without a branch below, such as an electric dipole, whose
        // matrices are still listed.
        std::string info = "      ";
        bool slits = false;
        if (block.GetKind() == blockkind::kDrift) {
            auto& drift = static_cast<BLOCK_Drift&>(block);
            const int mode = drift.GetDriftMode();
            if (drift.StoredLength() == 0.0) {
                slits = true;
                blockLine += "  --- SLITS --- ";
            } else {
                info += std::string("   #") + driftModeName(mode);
                if (mode == BLOCK_Drift::kMultipole || mode == BLOCK_Drift::kElectrostaticQuadrupole)
                    info += StringPrintf(":  B0 = %.3f kG;   Rapp = %.2f cm;  Leff = %.2f m;  Mode = %d",
                                         drift.GetMagneticField(), drift.GetRadius(), drift.GetEffectiveLength(),
                                         drift.GetCalculateAuto());
                else if (drift.StoredLength() != drift.GetEffectiveLength())
                    info += StringPrintf(":  Leff = %.4f m", drift.GetEffectiveLength());
            }
        } else if (block.GetKind() == blockkind::kDipole) {
            auto& dipole = static_cast<BLOCK_D&>(block);
            info += StringPrintf(":  Brho = %.4f Tm;   B0 = %.3f kG;   R = %.3f m;  Angle = %.1f deg;  Length = %.2f m",
                                 dipole.GetRigidity(), dipole.GetField() * kKilogaussPerTesla, dipole.GetRadius(),
                                 dipole.GetAngle(), dipole.ArcLength());
        }
        lines.push_back(blockLine);
        if (!slits) {
            lines.push_back(info);
            lines.push_back(" ");
            // The beam after this block comes from the cumulative matrix applied to the starting
            // beam, not from the previous block's result, so a skipped slit block does not break
            // the chain.
            VECTOR beam(kOpticCoordinates);
            MATRIX::MultiplyBeam(beam, global, initial);
            // The last coordinate gets no row of its own, though it still appears as a column in
            // both matrices.
            for (int row = 0; row < kOpticCoordinates - 1; ++row)
                lines.push_back(matrixRow(local, global, beam, row));
        }
        lines.push_back(dashes);
    });
    return lines;
}

std::vector<std::string> OpticsSettingsListing(BeamLine& line, const std::string& documentName)
{
    const std::string dashes(kTableWidth, '-');
    std::vector<std::string> lines;
    lines.push_back("! FILE: " + documentName);
    lines.push_back(dashes);
    // The column numbers go through the same layout as the cells, so the closing notes can refer
    // to columns by number.
    TableLine numbers;
    for (int k = 1; k <= 23; ++k)
        numbers.put(k, std::to_string(k), 1);
    lines.push_back(numbers.text());
    lines.push_back(tableRow({"N", "Block name", "Kind of", "Start", "Length", "DriftMode", " B0(kG)", "Br-corrsp",
                              "Rapp(cm)", "L_eff(m)", "2nd", "Calc", "AngAcc", "Slits", "Xmin", "Xmax", "Ymin",
                              "Ymax", "Appert", "Xmin", "Xmax", "Ymin", "Ymax"}));
    // The degree sign is written as one byte because cells are placed by byte count; a two-byte
    // encoding would take up two places.
    lines.push_back(tableRow({"or", " ", "Block", "(m)", "(m)", "Angle(\xB0)*", "    ", "Br-dip*", "R(m)*", "Len(m)*",
                              "order", "Mode", "mode", "shape", "slit", "slit", "slit", "slit", "shape", "limit",
                              "limit", "limit", "limit"}));
    lines.push_back(dashes);
    int number = 0;
    visitOpticalBlocks(line, [&](BLOCK_Optic& block) { lines.push_back(settingsRow(block, ++number)); });
    lines.push_back(dashes);
    lines.push_back("");
    lines.push_back("! symbol \"*\" after values denotes, that these values belongs to Dipole settings, where column "
                    "names are found in the second row of titles, and also marked by \"*\"");
    lines.push_back("! Column 08: \"Br-corrsp\" - quadrupole(sextupole) field is scaled to this Brho-value; "
                    "\"Br-dip*\" - dipole magnetic rigidity [T*m]");
    lines.push_back("! Column 09: \"Rapp(cm)\" - radius(half-aperture) of quadrupole(sextupole) in cm;  "
                    "\"R(m)-dip*\" - dipole raidus [m]");
    lines.push_back("! Column 10: \"L_eff(m)\" - effective length of quadrupole(sextupole) in m, wich is used for "
                    "Optical matrix calculations;  \"Len(m)*\" - dipole length at ther central axis [m]");
    lines.push_back("! Column 12: \"Calc mode\" - only for quadrupole(sextupole); 0 - no actions; 1 - recalculate "
                    "automatically B(field), keep matrix;");
    lines.push_back("!                            2 - recalculate automatically the matrix, keep B(field)");
    lines.push_back("! Column 13: \"AngAcc mode\" - \"H(V)\" : horizontal(vertical) angular acceptance will be "
                    "applied for this block");
    lines.push_back("! Columns 15-18,20-23: slits and aperture(limit) sizes in [mm]. If slit or aperture(limit) "
                    "does not have action, then its size value is absent");
    return lines;
}

std::vector<std::string> DebugInformationListing(BeamLine& line)
{
    const std::string dashes(166, '-');
    std::vector<std::string> lines = {
        " Debug distribution characteristics", "  (the data are shown after blocks)", " ", dashes, kDebugEmptyRow,
        "|  Block name  |sPd(MeVc)|sPu(MeVc)| sX(mm)| sY(mm)| P-min | P-max | x-min | x-max | y-min | y-max |   "
        "dX/dP  |   dY/dP  |-deltaX(P)|+deltaX(P)|-deltaY(P)|+deltaY(P)|",
        kDebugEmptyRow, dashes};
    // Unlike the optical walk, this one includes the stripper, whether or not it is enabled, and
    // then every enabled block, optical or not. Without a stripper only the frame is written.
    BLOCK* stripper = line.StripperAsBlock();
    for (BLOCK* block = stripper; block; block = NextEnabledBlock(block)) {
        lines.push_back(kDebugEmptyRow);
        // The empty row serves as a template: name and values are laid over it, which leaves the
        // first bar and the blanks after a short name in place.
        std::string row = kDebugEmptyRow;
        // The name fills the first cell (columns 2..14) at most; the values start at column 15.
        const std::string name = std::string(block->GetName()).substr(0, 13);
        row.replace(2, name.size(), name);
        const DoublePair& spread = block->MomentumSpread();
        const BeamCharacteristics& c = block->DebugCharacteristics();
        const DoublePair& dx = block->Plane(0).DispersionExtent();
        const DoublePair& dy = block->Plane(1).DispersionExtent();
        // Each format is as wide as its cell in kDebugEmptyRow: "|%8.2f " takes 10 characters, a
        // bar and 9 places. Change the two and the title row together.
        const std::string values = StringPrintf(
            "|%8.2f |%8.2f |%6.2f |%6.2f |%6.0f |%6.0f |%6.1f |%6.1f |%6.2f |%6.2f |%9.2e |%9.2e |%9.2f |%9.2f "
            "|%9.2f |%9.2f |",
            spread.low, spread.high, block->Plane(0).GetPositionSigma(), block->Plane(1).GetPositionSigma(),
            c.pMin_MeVc, c.pMax_MeVc, c.xMin_mm, c.xMax_mm, c.yMin_mm, c.yMax_mm, c.dXdP, c.dYdP, dx.low, dx.high,
            dy.low, dy.high);
        // Replaces everything from the second bar on, so a number too wide for its cell lengthens
        // the row and moves the later bars instead of being cut.
        row.replace(15, std::string::npos, values);
        lines.push_back(row);
    }
    lines.push_back(kDebugEmptyRow);
    lines.push_back(dashes);
    return lines;
}

} // namespace zefo
