#include "beamline/BLOCK_Wedge_Dlg.h"
#include "base/missing_value.h"

#include "beamline/BLOCK.h"
#include "beamline/BLOCK_Optic.h"
#include "beamline/BeamLine.h"
#include "beamline/CurvedProfile.h"
#include "beamline/CustomShape.h"
#include "beamline/block_walkers.h"
#include "nucdata/Creglage.h"
#include "beamline/LineSetup.h"

#include <algorithm>
#include <cmath>

namespace zefo {

namespace {

constexpr int kMicronTilted = 2;           // thickness unit: micron along the beam
constexpr double kMinEdgeDistance_mm = 0.01;
constexpr double kMmPerMicron = 0.001;
constexpr double kMradPerRad = 1000.0;

// The setting fragment's charge state at the rigidity block (its first one when there is none).
void setChargeStateAt(Creglage& fragment, const BLOCK* rigidity)
{
    fragment.SizeChargeStates();
    int index = rigidity ? static_cast<const BLOCK_Optic*>(rigidity)->GetChargeStateIndex() : 0;
    if (index < 0 || index >= fragment.GetChargeStateCount())
        index = 0;
    fragment.SetQ(fragment.GetChargeState(index));
}

} // namespace

BLOCK_Wedge_Dlg::BLOCK_Wedge_Dlg(BLOCK_Wedge& block)
    : effectiveAngle_mrad(block.WedgeAngle()), wedge(block), previousRigidity(PreviousRigidityBlock(&block)),
      nextRigidity(NextRigidityBlock(&block, false)), previousOptic(PreviousOpticBlock(&block)),
      angleMode(block.GetAngleMode()), storedAngle_mrad(block.GetWedgeAngle()), plane(block.GetPlane()),
      curvedProfileOn(block.IsCurvedProfileOn()), customShapeOn(block.IsCustomShapeOn()),
      polynomial(block.Polynomial())
{
    if (const CurvedProfile* profile = block.GetCurvedProfile()) {
        curvedProfile = std::make_unique<CurvedProfile>();
        curvedProfile->CopyFrom(*profile);
    }
    if (const CustomShape* shape = block.GetCustomShape()) {
        customShape = std::make_unique<CustomShape>();
        customShape->CopyFrom(*shape);
    }

    if (!wedge.Line().SettingFragment())
        return;
    setChargeStateAt(*wedge.Line().SettingFragment(), previousRigidity);
    if (BLOCK* before = PreviousEnabledBlock(&wedge))
        energyBefore_MeVu = EnergyAfterBlock(*before, *wedge.Line().SettingFragment(), -1.0);
    energyAfter_MeVu = energyAfterWedge();
}

BLOCK_Wedge_Dlg::~BLOCK_Wedge_Dlg() = default;

double BLOCK_Wedge_Dlg::energyAfterWedge() const
{
    return wedge.Line().SettingFragment() ? EnergyAfterBlock(wedge, *wedge.Line().SettingFragment(), -1.0) : 0.0;
}

double BLOCK_Wedge_Dlg::ThicknessAt(double x_mm, double angle_mrad) const
{
    if (angle_mrad == kMissingValue)
        angle_mrad = effectiveAngle_mrad;
    const double uniform = wedge.Material().GetThicknessUnit3();
    if (uniform <= 0.0)
        return 0.0;
    if (previousRigidity && angle_mrad != 0.0)
        return WedgeThicknessAt(wedge, x_mm, angle_mrad);
    return uniform;
}

void BLOCK_Wedge_Dlg::narrowBy(const BLOCK& block)
{
    const s_slit_one& slit = block.Plane(plane).Slit();
    if (!slit.IsUsed())
        return;
    lowerSlit_mm = std::max(lowerSlit_mm, slit.GetLeftEdge());
    upperSlit_mm = std::min(upperSlit_mm, slit.GetRightEdge());
}

void BLOCK_Wedge_Dlg::ComputeWedgeGeometry()
{
    lowerSlit_mm = -kOpenSlitLimit_mm;
    upperSlit_mm = kOpenSlitLimit_mm;

    dispersion_mmPerPercent = 0.0;
    if (const auto* optic = static_cast<const BLOCK_Optic*>(previousOptic))
        dispersion_mmPerPercent = optic->DispersionElement(plane == 1, true);

    // The slits that stand at the wedge: back to the first element with a length (its slits included),
    // never into the target area; forward up to the next element with a length or the last block of the
    // line (neither included).
    BeamLine& line = wedge.Line();
    const BLOCK* stripper = line.StripperAsBlock();
    for (const BLOCK* b = PreviousEnabledBlock(&wedge); b && b != stripper; b = PreviousEnabledBlock(b)) {
        narrowBy(*b);
        if (b->GetLength(false) > 0.0)
            break;
    }
    for (const BLOCK* b = NextEnabledBlock(&wedge); b && b != line.tail() && b->GetLength(false) <= 0.0;
         b = NextEnabledBlock(b))
        narrowBy(*b);

    // Angles at which the wedge keeps a tenth of its central thickness at the slit edges.
    const double reach_mm = kThicknessAtEdge * wedge.Material().ThicknessInUnit(kMicronTilted) * kMmPerMicron;
    const double upper_mm = std::max(std::fabs(upperSlit_mm), kMinEdgeDistance_mm);
    const double lower_mm = std::max(std::fabs(lowerSlit_mm), kMinEdgeDistance_mm);
    negativeAngleLimit_mrad = -std::atan(reach_mm / upper_mm) * kMradPerRad;
    positiveAngleLimit_mrad = std::atan(reach_mm / lower_mm) * kMradPerRad;

    energyAfter_MeVu = energyAfterWedge();
}

} // namespace zefo
