#include "views/block_panel_text.h"

#include "base/number_text.h"
#include "beamline/BLOCK.h"
#include "beamline/BLOCK_Buncher.h"
#include "beamline/BLOCK_Cible.h"
#include "beamline/BLOCK_Compound_CS.h"
#include "beamline/BLOCK_D.h"
#include "beamline/BLOCK_D6.h"
#include "beamline/BLOCK_Drift.h"
#include "beamline/BLOCK_ED.h"
#include "beamline/BLOCK_Fit.h"
#include "beamline/BLOCK_GFS.h"
#include "beamline/BLOCK_Kicker.h"
#include "beamline/BLOCK_Rotate.h"
#include "beamline/BLOCK_Shift.h"
#include "beamline/BLOCK_Sol.h"
#include "beamline/BLOCK_Wien.h"
#include "beamline/BeamLine.h"
#include "beamline/LineSetup.h"
#include "beamline/block_walkers.h"
#include "beamline/line_in_force.h"
#include "beamline/reaction_blocks.h"

#include <algorithm>
#include <cmath>

namespace zefo {

namespace {

constexpr int kGlyphMultipole = 18;
constexpr int kGlyphElectrostaticQuadrupole = 19;
constexpr int kGlyphZeroLengthDrift = 20;
constexpr const char* kCoordinateLetters = "XTYPLDR";

std::string tidy(const char* format, double value) { return FormatNumber(format, value); }

// Drift display choices.
enum DriftDisplay : int { kShowLength = 0, kShowBrho = 1, kShowField = 2, kShowCurrent = 3 };

void driftTexts(BLOCK_Drift& drift, BlockPanelTexts& t)
{
    static constexpr const char* kModeNames[] = {"beam-line", "standard", "multipole", "e-quadrupole"};
    static constexpr const char* kContentNames[] = {"m-dr", "QUAD", "SEXT", "MULT"};
    const int mode = std::clamp(drift.GetDriftMode(), 0, 3);
    const int content = drift.MultipoleContent();
    const double length_m = drift.StoredLength();
    const bool zeroLength = !(length_m > 0.0);

    int display = drift.GetSetupDisplay();
    const bool quadrupolePart = content == BLOCK_Drift::kQuadrupole || content == BLOCK_Drift::kBoth;
    if (display == kShowCurrent && !(quadrupolePart && drift.GetCalibrationFile()))
        display = kShowField;
    if (display == kShowField && (mode == BLOCK_Drift::kBeamLine || mode == BLOCK_Drift::kPlainDrift))
        display = kShowLength;

    if (zeroLength) {
        t.lines = {"slits", "", ""};
        t.glyph = kGlyphZeroLengthDrift;
        return;
    }
    t.lines[0] = content >= 0 && content <= 3 ? kContentNames[content] : kModeNames[mode];
    if (mode == BLOCK_Drift::kMultipole)
        t.glyph = kGlyphMultipole;
    else if (mode == BLOCK_Drift::kElectrostaticQuadrupole)
        t.glyph = kGlyphElectrostaticQuadrupole;
    switch (display) {
    case kShowBrho:
        t.lines[1] = tidy("%.4f", drift.GetRigidity());
        t.lines[2] = "Tm";
        break;
    case kShowField:
    case kShowCurrent:
        if (mode == BLOCK_Drift::kElectrostaticQuadrupole) {
            t.lines[1] = tidy("%.4f", drift.GetVoltage());
            t.lines[2] = "kV";
        } else if (content == BLOCK_Drift::kSextupole) {
            t.lines[1] = tidy("%.4f", drift.GetSextupoleField());
            t.lines[2] = "kG6";
        } else {
            t.lines[1] = tidy("%.4f", drift.GetMagneticField());
            t.lines[2] = "kG";
        }
        break;
    default:
        if (length_m < 1.0) {
            t.lines[1] = tidy("%.2f", length_m * 100.0);
            t.lines[2] = " cm";
        } else {
            t.lines[1] = tidy("%.2f", length_m);
            t.lines[2] = std::string("m");
        }
        break;
    }
}

void shiftTexts(const BLOCK_Shift& shift, BlockPanelTexts& t)
{
    const double values[] = {shift.GetShiftX(), shift.GetAngleX(), shift.GetShiftY(), shift.GetAngleY()};
    static constexpr const char* kUnits[] = {"mm", "mrad", "mm", "mrad"};
    std::size_t line = 0;
    for (std::size_t i = 0; i < 4 && line < t.lines.size(); ++i)
        if (values[i] != 0.0)
            t.lines[line++] = StringPrintf("d %c = %+.1f %s", kCoordinateLetters[i], values[i], kUnits[i]);
    if (line == 0)
        t.lines[0] = "   no shifts";
}

void fitTexts(const BLOCK_Fit& fit, BlockPanelTexts& t)
{
    const int element = fit.GetConstraint();
    t.lines[0] = "constraint";
    if (element >= 0 && element < BLOCK_Fit::kFirstBeamSize)
        t.lines[1] = StringPrintf("R %d%d", element / 6 + 1, element % 6 + 1);
    else if (element >= BLOCK_Fit::kFirstBeamSize && element < BLOCK_Fit::kFirstSecondOrder)
        t.lines[1] = StringPrintf("s %c", kCoordinateLetters[element - BLOCK_Fit::kFirstBeamSize]);
    else
        t.lines[1] = StringPrintf("T%d", fit.GetSecondOrderCode());
    static constexpr char kRelations[] = {'=', '>', '<'};
    const int operand = std::clamp(fit.GetOperand(), 0, 2);
    t.lines[2] = StringPrintf(" %c %g", kRelations[operand], fit.GetValue());
}

void matterTexts(const BLOCK_Compound_CS& matter, BlockPanelTexts& t)
{
    const Compound& material = matter.Material();
    if (!(std::fabs(material.GetThickness()) > 0.0))
        return;
    if (matter.GetKind() == blockkind::kTarget && !material.HasSecondaryIngredients())
        t.lines[0] = material.MainIngredientName();
    else
        t.lines[0] = material.FormulaText(-1);
    t.lines[1] = StringPrintf("%6g", material.GetThickness());
    t.lines[2] = material.UnitName(0);
}

void threeRowTexts(BLOCK& block, BlockPanelTexts& t)
{
    switch (block.GetKind()) {
    case blockkind::kWien: {
        auto& wien = static_cast<BLOCK_Wien&>(block);
        t.rows = {{"E", tidy("%.1f", wien.GetElectricField()), "KV/m"},
                  {"B", tidy("%.2f", wien.GetMagneticField()), "G"},
                  {"DL", tidy("%.2f", wien.GetDispersionCoefficient()), "mm/%"}};
        break;
    }
    case blockkind::kElecDip: {
        auto& ed = static_cast<BLOCK_ED&>(block);
        const double voltage_kV = ed.UpdateVoltage();
        t.rows = {{"E", tidy("%.1f", ed.GetElectricField()), "KV/m"},
                  {"U", tidy("%.1f", voltage_kV), "KV"},
                  {"Er", tidy("%.2f", ed.ComputeErho() * 1e-6), "MJ/C"}};
        break;
    }
    case blockkind::kGasFS: {
        auto& gfs = static_cast<BLOCK_GFS&>(block);
        t.rows.push_back({"Br", tidy("%.4f", gfs.BLOCK_D::GetRigidity()), "Tm"});
        if (const Compound* gas = gfs.GetGas(false))
            t.rows.push_back({gas->FormulaText(-1), tidy("%.1f", gfs.GetGasPressure()), "Torr"});
        else
            t.rows.push_back({"no gas", " ", " "});
        if (gfs.GetOptionSetMean() == 1)
            t.rows.push_back({"<Q>", tidy("%.1f", gfs.KeptMeanCharge()), " "});
        else
            t.rows.push_back({"Z-Q", tidy("%.1f", gfs.GetChargeState()), " "});
        break;
    }
    case blockkind::kCompDip: {
        auto& d6 = static_cast<BLOCK_D6&>(block);
        t.rows = {{"Br", tidy("%.4f", d6.BLOCK_D::GetRigidity()), "Tm"},
                  {"Angle", tidy("%.2f", d6.GetAngle()), "deg"}};
        break;
    }
    case blockkind::kRFsepar: {
        auto& kicker = static_cast<BLOCK_Kicker&>(block);
        t.rows = {{"U", tidy("%.1f", kicker.GetVoltage()), "kV"},
                  {"Ph", tidy("%.1f", kicker.Rf().GetPhaseShift()), "deg"}};
        break;
    }
    case blockkind::kRFbuncher: {
        auto& buncher = static_cast<BLOCK_Buncher&>(block);
        t.rows = {{"U", tidy("%.1f", buncher.GetVoltage()), "kV"},
                  {"Ph", tidy("%.1f", buncher.Rf().GetPhaseShift()), "deg"}};
        break;
    }
    default:
        break;
    }
}

bool isThreeRowKind(int kind)
{
    return kind == blockkind::kWien || (kind >= blockkind::kElecDip && kind <= blockkind::kRFbuncher);
}

} // namespace

BlockPanelTexts BlockPanelText(BLOCK& block)
{
    BlockPanelTexts t;
    const int kind = block.GetKind();
    t.glyph = kind;
    switch (kind) {
    case blockkind::kTarget:
    case blockkind::kStripper:
    case blockkind::kWedge:
    case blockkind::kMaterial:
        matterTexts(static_cast<const BLOCK_Compound_CS&>(block), t);
        break;
    case blockkind::kFaradayCup:
        t.lines = {" ", block.IsEnabled() ? "enable" : "disable", " "};
        break;
    case blockkind::kDipole:
        t.lines = {"Brho", StringPrintf("%.4f", static_cast<BLOCK_D&>(block).BLOCK_D::GetRigidity()), "Tm"};
        break;
    case blockkind::kDrift:
        driftTexts(static_cast<BLOCK_Drift&>(block), t);
        break;
    case blockkind::kRotate: {
        const double angle = static_cast<const BLOCK_Rotate&>(block).GetAngle();
        t.lines = {"Angle", StringPrintf("%.0f", angle), "deg"};
        t.rotationMark = angle != 0.0;
        break;
    }
    case blockkind::kShift:
        shiftTexts(static_cast<const BLOCK_Shift&>(block), t);
        break;
    case blockkind::kSolenoid:
        t.lines = {"B", StringPrintf("%.4f", static_cast<const BLOCK_Sol&>(block).BfieldMax), "T"};
        break;
    case blockkind::kFit:
        fitTexts(static_cast<const BLOCK_Fit&>(block), t);
        break;
    default:
        if (isThreeRowKind(kind))
            threeRowTexts(block, t);
        break;
    }
    if (block.IsMatter() && IsCountedMatterBlock(&block) && CountedBlockOrdinal(block.Line(), nullptr) > 1)
        t.chargeStateMark = true;
    return t;
}

bool BlockPanelHasSlitBar(const BLOCK& block, int plane) { return block.Plane(plane).Slit().IsUsed(); }

int BlockPanelHeight(const BLOCK& block, const BlockPanelFontHeights& fonts)
{
    constexpr int kButtonTop = 2, kButtonHeight = 23;
    if (!block.IsEnabled())
        return 2 * kButtonTop + kButtonHeight - 1;
    int height = kButtonTop + kButtonHeight;
    const bool x = BlockPanelHasSlitBar(block, 0), y = BlockPanelHasSlitBar(block, 1);
    if (x || y)
        height += fonts.font5 + 5;
    if (x && y)
        height += fonts.font5 + 1;
    if (!x && !y)
        height = std::max(height, fonts.font3 + fonts.font4);
    if (block.GetKind() == blockkind::kWien || block.GetKind() == blockkind::kElecDip)
        height = std::max(height, 3 * fonts.font2);
    return height;
}

bool BlockPanelListed(const BLOCK& block, bool showFit)
{
    if (block.GetKind() != blockkind::kFit)
        return true;
    return showFit && static_cast<const BLOCK_Fit&>(block).IsActive();
}

} // namespace zefo
