/*
 * Turns the optical blocks of a line into the text cells of a list and carries typed cut values
 * back into them. FastOpticsRows picks the blocks; ColumnText finds the block's group and passes
 * it to the helper of each column that depends on it. That group is what makes the static casts in
 * the helpers valid, so GroupOfBlock and the casts must change together. The cut cells share one
 * index scheme from 0 to 9, which CutCellText and CutCellEnabled read through and ApplyCutCell
 * writes through. No state is kept here; it all lives in the blocks.
 */
#include "dialogs/beamline/fast_optics_columns.h"

#include "base/number_text.h"
#include "beamline/BLOCK_D.h"
#include "beamline/BLOCK_Drift.h"
#include "beamline/BLOCK_ED.h"
#include "beamline/BLOCK_Fit.h"
#include "beamline/BLOCK_Optic.h"
#include "beamline/BLOCK_Sol.h"
#include "beamline/BeamLine.h"
#include "beamline/block_kinds.h"
#include "beamline/block_walkers.h"
#include "beamline/line_positions.h"

namespace zefo {

namespace {

constexpr const char* kListMiddleDot = "\u00B7";

bool fastHasPositiveLength(const BLOCK& block) { return block.GetLength(false) > 0.0; }

// Null for every kind but a drift, so a caller can test and cast in one step.
const BLOCK_Drift* fastAsDrift(const BLOCK_Optic& block)
{
    return block.GetKind() == blockkind::kDrift ? static_cast<const BLOCK_Drift*>(&block) : nullptr;
}

// GroupOfBlock gives these three groups to drifts only, so a true result makes a cast to
// BLOCK_Drift valid.
bool fastIsQuadrupoleLike(BlockGroup g) { return g == BlockGroup::kQ || g == BlockGroup::kS || g == BlockGroup::kEQ; }

// Columns 4 to 10 by group; the other columns hold for every group.
std::string fastFieldText(BLOCK_Optic& block, BlockGroup g)
{
    switch (g) {
    case BlockGroup::kS:
        return StringPrintf("%+9.4f", static_cast<BLOCK_Drift&>(block).GetSextupoleField());
    case BlockGroup::kQ:
        return StringPrintf("%+9.4f", static_cast<BLOCK_Drift&>(block).GetMagneticField());
    case BlockGroup::kEQ:
        return StringPrintf("%+7.3fkV", static_cast<BLOCK_Drift&>(block).GetVoltage());
    case BlockGroup::kD: {
        auto& dipole = static_cast<BLOCK_D&>(block);
        // The sign shown comes from the bending angle: a field of 1.2 T reads +12.0000 at +30
        // degrees and -12.0000 at -30.
        const double field_kG = 10.0 * dipole.FieldFromRigidity();   // T to kG
        return StringPrintf("%+9.4f", dipole.GetAngle() < 0.0 ? -field_kG : field_kG);
    }
    case BlockGroup::kED:
        return StringPrintf("*%.1fkV", static_cast<BLOCK_ED&>(block).UpdateVoltage());
    case BlockGroup::kSOL:
        return StringPrintf("%.4f T", static_cast<BLOCK_Sol&>(block).BfieldMax);
    case BlockGroup::kOther:
        break;
    }
    return MiddleDots(9);
}

std::string fastRigidityText(BLOCK_Optic& block, BlockGroup g)
{
    switch (g) {
    case BlockGroup::kQ:
    case BlockGroup::kS:
        return StringPrintf("  %.4f", static_cast<BLOCK_Drift&>(block).GetCorrespondBrho());
    case BlockGroup::kEQ:
        // The factor 1e-6 brings the value to millions: 2500000 reads "Er2.500".
        return StringPrintf("Er%.3f", static_cast<BLOCK_Drift&>(block).GetCorrespondErho() * 1e-6);
    case BlockGroup::kD:
        return StringPrintf("* %.4f", block.GetRigidity());
    case BlockGroup::kED:
    case BlockGroup::kSOL:
        return StringPrintf("  %.4f", block.GetRigidity());
    case BlockGroup::kOther:
        break;
    }
    return MiddleDots(9);
}

std::string fastKindText(BLOCK_Optic& block, BlockGroup g)
{
    static const char* const kContent[] = {"m-dr", "QUAD", "SEXT", "MULT"};
    if (const BLOCK_Drift* drift = fastAsDrift(block)) {
        // Zero length is tested before the mode, so a multipole drift without length reads SLITS
        // and not QUAD.
        if (block.GetLength(false) == 0.0)
            return "SLITS";
        const int mode = drift->GetDriftMode();
        if (mode == BLOCK_Drift::kMultipole) {
            // The content is used as an index into kContent; a value outside 0 to 3 gives an empty
            // text instead of a read past the table.
            const int content = drift->MultipoleContent();
            return content >= 0 && content <= 3 ? kContent[content] : "";
        }
        switch (mode) {
        case BLOCK_Drift::kBeamLine: return "beam-line";
        case BLOCK_Drift::kPlainDrift: return "standard";
        case BLOCK_Drift::kElectrostaticQuadrupole: return "e-quadrupole";
        default: return "";
        }
    }
    // An electrostatic dipole is read through BLOCK_D here but through BLOCK_ED in fastFieldText,
    // so this cast depends on the one class deriving from the other.
    if (g == BlockGroup::kD || g == BlockGroup::kED)
        return StringPrintf("*  %+.1f", static_cast<BLOCK_D&>(block).GetAngle());
    return MiddleDots(9);
}

std::string fastRadiusText(BLOCK_Optic& block, BlockGroup g)
{
    switch (g) {
    case BlockGroup::kS:
        return StringPrintf("  %.4f", static_cast<BLOCK_Drift&>(block).GetSextupoleRadius());
    case BlockGroup::kQ:
    case BlockGroup::kEQ:
        return StringPrintf("  %.4f", static_cast<BLOCK_Drift&>(block).GetRadius());
    case BlockGroup::kD:
    case BlockGroup::kED:
        return StringPrintf("* %.4f", static_cast<BLOCK_D&>(block).GetRadius());
    case BlockGroup::kSOL:
        return StringPrintf("Eff %.3f", static_cast<BLOCK_Sol&>(block).EffRadius);
    case BlockGroup::kOther:
        break;
    }
    return MiddleDots(8);
}

std::string fastLengthText(BLOCK_Optic& block, BlockGroup g)
{
    // This test comes before the groups, so a drift with a positive length status shows its
    // effective length even when its group is kOther. A length of 1.25 reads "c_1.2500"; a
    // negative one, -0.5, reads "N  -0.5000 !!!!".
    if (const BLOCK_Drift* drift = fastAsDrift(block); drift && drift->GetLengthStatus() > 0) {
        const double leff = drift->GetEffectiveLength();
        return leff >= 0.0 ? StringPrintf("c_%.4f", leff) : StringPrintf("N  %.4f !!!!", leff);
    }
    if (fastIsQuadrupoleLike(g))
        return StringPrintf("  %.4f", static_cast<BLOCK_Drift&>(block).GetEffectiveLength());
    if (g == BlockGroup::kD || g == BlockGroup::kED)
        return StringPrintf("* %.4f", static_cast<BLOCK_D&>(block).ArcLength());
    if (g == BlockGroup::kSOL)
        return StringPrintf("Coil %.3f", static_cast<BLOCK_Sol&>(block).CoilLength);
    return MiddleDots(9);
}

std::string fastSecondOrderText(const BLOCK_Optic& block, BlockGroup g)
{
    std::string text;
    // The || binds tighter than the ?:, so either the drift's own setting or an existing
    // second-order matrix gives "yes". Dipoles and solenoids have only the matrix to go by and
    // show "--" without one.
    if (g == BlockGroup::kQ || g == BlockGroup::kEQ || g == BlockGroup::kS)
        text = static_cast<const BLOCK_Drift&>(block).GetIncludeSecondOrder() || block.HasSecondOrderMatrix()
                   ? "yes"
                   : "no";
    else if (g == BlockGroup::kD || g == BlockGroup::kED || g == BlockGroup::kSOL)
        text = block.HasSecondOrderMatrix() ? "yes" : "--";
    else
        text = MiddleDots(8);
    // The order is added behind whatever the group gave, dots included: "yes" at order 3 becomes
    // "yes (3)".
    if (const int order = block.MatrixOrder(); order >= 3)
        text += StringPrintf(" (%d)", order);
    return text;
}

std::string fastRecalculationText(const BLOCK_Optic& block, BlockGroup g)
{
    std::string text;
    // Being an optical element outranks the group: a quadrupole with its own matrix shows its
    // charge state behind a star, not its automatic-calculation value.
    if (block.IsOpticalElement())
        text = StringPrintf("* %d", block.GetChargeState());
    else if (g == BlockGroup::kQ || g == BlockGroup::kS || g == BlockGroup::kEQ)
        text = StringPrintf("%d", block.GetCalculateAuto());
    else
        // Any other block says only whether the line recalculates it.
        return block.IsAutoRecalculated() ? "R" : MiddleDots(6);
    // Only the two branches that print a number get here, so the R stands behind it, as in "* 2
    // R".
    if (block.IsAutoRecalculated())
        text += " R";
    return text;
}

char cutLetter(bool on, char letter) { return on ? letter : '-'; }

std::string fastCutsText(const BLOCK& block)
{
    // The three pairs are angular acceptance, aperture and slits, each with the X plane first. A
    // block that uses only its X slits reads "--   --   H-".
    const BLOCK_Component& x = block.Plane(0);
    const BLOCK_Component& y = block.Plane(1);
    return StringPrintf("%c%c   %c%c   %c%c", cutLetter(x.IsAngularAcceptanceUsed(), 'H'),
                        cutLetter(y.IsAngularAcceptanceUsed(), 'V'), cutLetter(x.Slit().IsApertureUsed(), 'H'),
                        cutLetter(y.Slit().IsApertureUsed(), 'V'), cutLetter(x.Slit().IsUsed(), 'H'),
                        cutLetter(y.Slit().IsUsed(), 'V'));
}

std::string fastLinkText(const BLOCK_Optic& block)
{
    // The first match wins: a linked map hides any fit variables, and fit variables hide the
    // constraint text of a fit block.
    if (block.HasLinkedMap())
        return "cosy";
    // Entry 2 decides whether the text starts with "fit - " at all; entries 0 and 1 only add their
    // letters, so both may appear as "fit - QS".
    if (block.FitVariables(2) > 0) {
        std::string text = "fit - ";
        if (block.FitVariables(0) > 0)
            text += 'Q';
        if (block.FitVariables(1) > 0)
            text += 'S';
        return text;
    }
    if (block.GetKind() == blockkind::kFit)
        return static_cast<const BLOCK_Fit&>(block).ConstraintText();
    return "-";
}

std::string fastModeText(const BLOCK_Optic& block)
{
    if (block.GetKind() == blockkind::kFit)
        return static_cast<const BLOCK_Fit&>(block).IsActive() ? "e" : "no";
    return std::string(1, block.ModeLetter());
}

} // namespace

// Sorts a block by kind and, for drifts, by length and mode. Every kind not named falls into
// kOther, whose cells mostly show dots, so a new kind needs a case here before its values can
// appear.
BlockGroup GroupOfBlock(const BLOCK_Optic& block)
{
    switch (block.GetKind()) {
    case blockkind::kDrift: {
        const auto& drift = static_cast<const BLOCK_Drift&>(block);
        // Length goes before mode: a multipole drift that currently has none is kOther, and its
        // field, rigidity and radius cells show dots.
        if (!fastHasPositiveLength(block))
            return BlockGroup::kOther;
        // Any content other than a lone sextupole counts as kQ, so fastFieldText then prints the
        // magnetic field and not the sextupole field.
        if (drift.GetDriftMode() == BLOCK_Drift::kMultipole)
            return drift.MultipoleContent() == BLOCK_Drift::kSextupole ? BlockGroup::kS : BlockGroup::kQ;
        if (drift.GetDriftMode() == BLOCK_Drift::kElectrostaticQuadrupole)
            return BlockGroup::kEQ;
        return BlockGroup::kOther;
    }
    case blockkind::kDipole:
    case blockkind::kCompDip:
        return BlockGroup::kD;
    case blockkind::kElecDip:
        return BlockGroup::kED;
    case blockkind::kSolenoid:
        return BlockGroup::kSOL;
    default:
        return BlockGroup::kOther;
    }
}

// The blank goes in front of each dot but the first, so 3 gives three dots and two blanks with
// none trailing. Zero or a negative n gives an empty text.
std::string MiddleDots(int n)
{
    std::string text;
    for (int i = 0; i < n; ++i) {
        if (i > 0)
            text += ' ';
        text += kListMiddleDot;
    }
    return text;
}

std::string ColumnText(BLOCK_Optic& block, int column)
{
    const BlockGroup g = GroupOfBlock(block);
    switch (column) {
    case 1: return block.GetName();
    case 2: return StringPrintf("%.3f", LengthBeforeBlock(&block));
    case 3: return StringPrintf("%.4f", block.GetLength(false));
    case 4: return fastFieldText(block, g);
    case 5: return fastRigidityText(block, g);
    case 6: return fastKindText(block, g);
    case 7: return fastRadiusText(block, g);
    case 8: return fastLengthText(block, g);
    case 9: return fastSecondOrderText(block, g);
    case 10: return fastRecalculationText(block, g);
    case 11: return fastCutsText(block);
    case 12: return fastLinkText(block);
    case 13: return fastModeText(block);
    // Column 0 and any number above 13 give an empty text.
    default: return {};
    }
}

std::vector<BLOCK_Optic*> FastOpticsRows(const BeamLine& line)
{
    std::vector<BLOCK_Optic*> rows;
    BLOCK* stripper = line.head();
    // The search goes by kind, not by position, and a line without a stripper gives an empty list.
    while (stripper && stripper->GetKind() != blockkind::kStripper)
        stripper = stripper->GetNext();
    if (!stripper)
        return rows;
    // NextEnabledBlock steps off the current block before the next search starts; searching from b
    // itself could find b again. At the end of the line the step yields null, which NextOpticBlock
    // has to accept.
    for (BLOCK* b = NextOpticBlock(stripper, true); b; b = NextOpticBlock(NextEnabledBlock(b), true))
        if (BLOCK_Optic* optic = AsOptic(b))
            rows.push_back(optic);
    return rows;
}

namespace {

// The plane (0 x, 1 y) of a cut cell.
int cutPlaneOf(int index) { return index < 4 ? index / 2 : index < 8 ? (index - 4) / 2 : index - 8; }

} // namespace

std::string CutCellText(const BLOCK& block, int index)
{
    // The index must already lie in 0 to 9, since nothing checks it here. Index 3 gives plane 3 /
    // 2 = 1, index 6 gives (6 - 4) / 2 = 1 and index 8 gives plane 0.
    const s_slit_one& slit = block.Plane(cutPlaneOf(index)).Slit();
    double v = 0.0;
    if (index < 4) {
        if (!slit.IsUsed())
            return " ";
        v = index % 2 == 0 ? slit.GetLeftEdge() : slit.GetRightEdge();
    } else if (index < 8) {
        // Aperture limits are shown whether or not the aperture is used; CutCellEnabled alone
        // tells the two cases apart.
        v = index % 2 == 0 ? slit.GetLimitA() : slit.GetLimitB();
    } else {
        const BLOCK_Component& plane = block.Plane(index - 8);
        if (!plane.IsAngularAcceptanceUsed())
            return " ";
        v = plane.GetAngularAcceptance();
    }
    return FormatNumber("%.1f", v);
}

bool CutCellEnabled(const BLOCK& block, int index)
{
    const s_slit_one& slit = block.Plane(cutPlaneOf(index)).Slit();
    if (index < 4)
        return slit.IsUsed();
    if (index < 8)
        return slit.IsApertureUsed();
    return block.Plane(index - 8).IsAngularAcceptanceUsed();
}

CutCellEdit ApplyCutCell(BLOCK& block, int index, double v)
{
    // All cells start out marked for rewriting, and the typed one is cleared at the end if its
    // text may stay. An index outside the table clears every mark, as no value has changed.
    CutCellEdit edit;
    edit.rewrite.set();
    if (index < 0 || index >= kCutCells) {
        edit.rewrite.reset();
        return edit;
    }
    // The range check has to come first: cutPlaneOf does no checking, and an index of 12 would ask
    // for plane 4.
    s_slit_one& slit = block.Plane(cutPlaneOf(index)).Slit();
    bool keepTyped = true;
    if (index < 4) {
        // Lower edges move a crossed upper edge 1 mm above them (mode 3), upper edges the other way.
        if (index % 2 == 0) {
            // The setter may store something other than v, so the edge is read back and compared
            // exactly; on a difference the typed cell is rewritten too.
            slit.SetLowerEdge(v, 3);
            keepTyped = slit.GetLeftEdge() == v;
        } else {
            slit.SetUpperEdge(v, 2);
            keepTyped = slit.GetRightEdge() == v;
        }
    } else if (index < 8) {
        if (index % 2 == 0)
            slit.SetLowerLimit(v, 3);
        else
            slit.SetUpperLimit(v, 2);
    } else {
        block.Plane(index - 8).SetAngularAcceptance(v);
    }
    // The partner cell stays marked because its edge may have moved. Typing a lower X edge of 5
    // over an upper edge of 3 moves the upper to 6: cell 1 must be rewritten, while cell 0 keeps
    // the user's text.
    if (keepTyped)
        edit.rewrite.reset(static_cast<std::size_t>(index));
    return edit;
}

bool ApplyCutShapeRule(BLOCK_Optic& block)
{
    const BLOCK_Component& x = block.Plane(0);
    const BLOCK_Component& y = block.Plane(1);
    // True when exactly one plane is used. An ellipse needs a limit in both planes, so one alone
    // can only bound a strip; with both or neither in use the shape is left as it is.
    const auto onePlane = [](bool a, bool b) { return a != b; };
    bool changed = false;
    if (block.GetAngularAcceptanceShape() == s_slit_pair::kEllipse &&
        onePlane(x.IsAngularAcceptanceUsed(), y.IsAngularAcceptanceUsed())) {
        block.SetAngularAcceptanceShape(s_slit_pair::kRectangle);
        changed = true;
    }
    // The aperture and slit shapes sit in the slit pair, taken by reference so that the
    // assignments below reach the block. Each cut is judged on its own, so one call may change up
    // to three shapes.
    s_slit_pair& pair = block.SlitPair();
    if (pair.apertureShape == s_slit_pair::kEllipse &&
        onePlane(x.Slit().IsApertureUsed(), y.Slit().IsApertureUsed())) {
        pair.apertureShape = s_slit_pair::kRectangle;
        changed = true;
    }
    if (pair.slitShape == s_slit_pair::kEllipse && onePlane(x.Slit().IsUsed(), y.Slit().IsUsed())) {
        pair.slitShape = s_slit_pair::kRectangle;
        changed = true;
    }
    return changed;
}

} // namespace zefo
