#pragma once
// The line the evaporation calculator's tests start from: a beam on a one-element target whose tables go
// to a folder of the test's, and the setting fragment.
#include "beamline/BLOCK_Cible.h"
#include "beamline/BeamLine.h"
#include "beamline/LineSetup.h"
#include "beamline/line_in_force.h"
#include "nucdata/Cproj.h"
#include "nucdata/Creglage.h"
#include "options/Options.h"
#include "session/Session.h"

#include <filesystem>

namespace zefo::test {

// The beam (Z, N) at energy_MeVu on thickness_mgcm2 of target ("9Be"), the setting fragment (Zf, Nf) and
// the cross-sections folder.
inline void SetEvaporationLine(Session& s, const std::filesystem::path& folder, int Z, int N, double energy_MeVu,
                               const char* target, double thickness_mgcm2, int Zf, int Nf)
{
    constexpr int kMgCm2 = 1;
    s.options.paths.folderCrossSections = folder.string();
    s.lineSetup.projectile->SetZNQ(Z, N, Z);
    s.lineSetup.projectile->SetEnergy(energy_MeVu);
    BLOCK_Cible& block = *CurrentBeamLine(s.lineSetup).TargetBlock();
    block.Material().SetIngredientName(0, target, true);
    block.SetThickness(thickness_mgcm2, kMgCm2);
    s.lineSetup.settingFragment->SetNucleusFullyStripped(Zf, Nf, Zf);
}

} // namespace zefo::test
