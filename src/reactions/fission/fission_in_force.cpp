// The named forms of the fission models that work on the state in force. Each reads the installed
// contexts once and forwards to its explicit form, which takes them as arguments: entry points and tests on
// an installed session may call these; calculation code passes the contexts it was given.
#define ZEFO_IN_FORCE_DEFINITIONS   // this file defines the members that read the contexts in force
#include "reactions/fission/fission_in_force.h"

#include "nucdata/Celement.h"
#include "nucdata/Compound.h"
#include "nucdata/Cproj.h"
#include "nucdata/NuclearData.h"
#include "nucdata/ReactionPartners.h"
#include "nucdata/fission_barriers.h"
#include "nucdata/nuclear_data_in_force.h"
#include "options/Options.h"
#include "options/options_in_force.h"
#include "options/s_option.h"
#include "reactions/evaporation/level_density.h"
#include "reactions/fission/AF_FissileRegion.h"
#include "reactions/fission/BeamState.h"
#include "reactions/fission/FissileNucleus.h"
#include "reactions/fission/scission.h"
#include "reactions/kinematics/fragment_velocity.h"
#include "reactions/kinematics/kinematics_in_force.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace zefo {

// AF_FissileRegion
AF_FissileRegion::AF_FissileRegion() : AF_FissileRegion(CurrentReactionPartners()) {}

bool AF_FissileRegion::Update(int mode) { return Update(mode, CurrentReactionPartners()); }

void AF_FissileRegion::Rebuild() { Rebuild(CurrentReactionPartners()); }

void AF_FissileRegion::CaptureBeamState() { CaptureBeamState(CurrentReactionPartners()); }

// BeamState

bool BeamState::IsCurrent() const { return IsCurrent(CurrentReactionPartners()); }

// FissileNucleus
FissileNucleus::FissileNucleus(const Celement& nucleus, double excitation_MeV, double crossSection_mb, bool keep)
    : FissileNucleus(CurrentOptions(), CurrentNuclearData(), nucleus, excitation_MeV, crossSection_mb, keep)
{
}

// scission
void ShareExcitationBetweenFragments(const Celement& f1, const Celement& f2, double E, double* e1, double* e2)
{
    const Options& options = CurrentOptions();
    ShareExcitationBetweenFragments(LevelDensitySettingsFrom(options.values), options.option.Fission_FisTXEmethod,
                                    f1, f2, E, e1, e2);
}

// reactions/fission/AF_FissileRegion.h
double AF_FissileRegion::PrefragmentEnergy(int index, double energy_MeVu) const
{
    const AF_FissileNucleus* region = GetRegion(index);
    if (!region)
        return energy_MeVu;
    const double ratio = VelocityRatioDJM(m_currentBeam.GetProjectile(), *region, energy_MeVu);
    return EnergyWithVelocityFactor(energy_MeVu, ratio);
}

} // namespace zefo
