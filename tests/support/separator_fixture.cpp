#include "support/separator_fixture.h"

#include "beamline/BLOCK_Cible.h"
#include "beamline/CalcBlock.h"
#include "beamline/BLOCK_D.h"
#include "beamline/BLOCK_Drift.h"
#include "beamline/BLOCK_FC.h"
#include "beamline/BLOCK_Stripper.h"
#include "beamline/BLOCK_Wedge.h"
#include "beamline/BeamLine.h"
#include "beamline/CreateBlock.h"
#include "beamline/LineSetup.h"
#include "beamline/line_charge_states.h"
#include "beamline/line_in_force.h"
#include "beamline/line_sweeps.h"
#include "beamline/s_slit_one.h"
#include "nucdata/Cproj.h"
#include "nucdata/Creglage.h"
#include "reactions/epax/EPAX.h"
#include "session/global_state.h"
#include "transport/reference_momenta.h"
#include "transport/transport_in_force.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

namespace zefo::test {

namespace {

constexpr int kMgCm2 = 1;
constexpr double kPi = 3.14159265358979323846;
constexpr double kWideAperture_mm = 1000.0;

// The drift that images a symmetric sector dipole point to point: L = R cot(theta / 2).
double imagingDrift_m(double radius_m, double bend_deg)
{
    return radius_m / std::tan(bend_deg * kPi / 360.0);
}

template <class T> T* append(int kind, const char* name)
{
    auto* block = dynamic_cast<T*>(CreateBlock(kind, name, CurrentBeamLine().tail()));
    EXPECT_NE(block, nullptr) << name;
    return block;
}

BLOCK_Drift* appendDrift(const char* name, double length_m)
{
    BLOCK_Drift* drift = append<BLOCK_Drift>(blockkind::kDrift, name);
    drift->SetLength(length_m, false);
    return drift;
}

BLOCK_D* appendDipole(const char* name, double radius_m, double bend_deg)
{
    BLOCK_D* dipole = append<BLOCK_D>(blockkind::kDipole, name);
    dipole->SetRadius(radius_m);
    dipole->SetAngle(bend_deg);
    dipole->SetUseFringeField(false);
    dipole->SetUseExitFringeF(false);
    dipole->RecalculateMatrix(false);
    return dipole;
}

void setSlit(s_slit_one& slit, double halfWidth_mm)
{
    slit.SetApertureHalfWidth(kWideAperture_mm, 0);
    slit.SetSymmetricWidth(halfWidth_mm, 0);
    slit.SetUsed(true);
}

} // namespace

SeparatorFixture::SeparatorFixture()
{
    Session& s = state();
    s.options.option.Mechanism_Reaction = 0;
    s.options.option.Mechanism_CrossSection = EPAX::kEpax31a;
    s.options.option.Display_ChargeState = 0;
    LineSetup& setup = s.lineSetup;
    setup.projectile =
        std::make_unique<Cproj>(kBeamZ, kBeamN, kBeamZ, kBeamEnergy_MeVu, kBeamIntensity_pnA, 1);

    BeamLine& line = CurrentBeamLine();
    BLOCK_Cible& target = *line.TargetBlock();
    target.Material().SetIngredientZ(0, 4, true);
    target.Material().SetThickness(kTarget_mgcm2, kMgCm2);
    BLOCK_Stripper& stripper = *line.StripperBlock();
    stripper.Material().SetIngredientZ(0, 6, true);
    stripper.Material().SetThickness(kStripper_mgcm2, kMgCm2);

    const double L = imagingDrift_m(kRadius_m, kBend_deg);
    appendDrift("D1 entrance", L);
    D1 = appendDipole("D1", kRadius_m, kBend_deg);
    dispersiveSlits = appendDrift("Dispersive slits", L);
    wedge = append<BLOCK_Wedge>(blockkind::kWedge, "Wedge");
    wedge->Material().SetIngredientZ(0, 13, true);
    wedge->Material().SetThickness(kWedge_mgcm2, kMgCm2);
    appendDrift("D2 entrance", L);
    D2 = appendDipole("D2", kRadius_m, kBend_deg);
    focalSlits = appendDrift("Focal slits", L);
    cup = append<BLOCK_FC>(blockkind::kFaradayCup, "Cup");

    OpenAllSlits();
    setSlit(dispersiveSlits->Plane(0).Slit(), kDispersiveSlit_mm);
    setSlit(focalSlits->Plane(0).Slit(), kFocalSlit_mm);
    TuneTo(kFragmentZ, kFragmentN);
}

void SeparatorFixture::Relayout()
{
    LineSetup& setup = state().lineSetup;
    if (!setup.calcBlock)
        setup.calcBlock = std::make_unique<CalcBlock>();
    setup.calcBlock->Recount(CurrentBeamLine());
    ResizeChargeStateArrays();
}

void SeparatorFixture::TuneTo(int Z, int N)
{
    Relayout();
    Creglage& setting = *state().lineSetup.settingFragment;
    setting.AssignFullyStripped(Celement(Z, N, Z, 1));
    setting.SetChargeStatesFromOptions();
    RecalculateBeamLine(CurrentBeamLine());
    EXPECT_EQ(UpdateReferenceMomenta(), 1);
    RecalculateBeamLine(CurrentBeamLine());
}

void SeparatorFixture::OpenAllSlits()
{
    for (BLOCK* b = CurrentBeamLine().head(); b; b = b->GetNext())
        for (int plane = 0; plane < 2; ++plane) {
            b->Plane(plane).Slit().SetApertureHalfWidth(kWideAperture_mm, 0);
            b->Plane(plane).Slit().SetSymmetricWidth(kWideAperture_mm, 0);
            b->Plane(plane).Slit().SetUsed(false);
        }
}

void SeparatorFixture::SetDispersiveSlit(double halfWidth_mm)
{
    setSlit(dispersiveSlits->Plane(0).Slit(), halfWidth_mm);
}

double SeparatorFixture::DispersionAtDispersiveSlits() const { return DispersionBeforeBlock(wedge, 0); }

} // namespace zefo::test
