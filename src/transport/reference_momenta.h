#pragma once
// The reference momenta along the line. The magnetic and electric elements are tuned to the setting
// fragment (the nucleus and charge state the separator is set for): its momentum behind the target and
// stripper is found by the transport's target and stripper steps, carried through the material blocks of
// the line (energy loss) and handed to every block with a rigidity of its own (TuneToMomentum). The
// inverse settings give the beam energy or the target thickness that match the first rigidity block.
//
// Which position of a momentum distribution stands for its momentum ([Display] options): "BrhoMaxMean"
// 0 the peak, 1 the mean; "BrhoMaxMeanLeftRight" (reaction mechanisms 2..7 with a fragment that is not the
// beam) also 2 the mean of the lower half and 3 of the upper half.
//
// Each calculation takes the context it works in; the forms without one work in the context in force.
//
// Momenta in MeV/c, energies in MeV/u, rigidities in Tm (MJ/C for electric blocks).
#include "beamline/BeamLine.h"

#include <memory>

namespace zefo {

class BLOCK;
class Celement;
class Creglage;
class distribution;
struct CalculationContext;
struct LineSetup;

// The position of the distribution for a code above: 0 peak, 1 mean, 2 lower-half mean, 3 upper-half mean
// (any other code: the mean).
double DistributionPosition(distribution& d, int code);
// The code that applies to the setting fragment: BrhoMaxMeanLeftRight for a reaction product of
// mechanisms 2..7, else BrhoMaxMean.
int MomentumPositionCode(const CalculationContext& context);

// Momentum of the setting fragment behind the stripper; 0 when it does not get there; -777 (or below) when
// the reaction steps fail for a reaction product of mechanisms 2..7. The line's reference calculation
// (BeamLine::SetReferenceMomentumCalculation). A reaction product of mechanisms 2..7 is placed by
// "BrhoMaxMeanLeftRight" on its energy distribution behind the stripper, weighted at each energy by the
// share of its kinematics that the line's angular acceptance (seen from the target) passes (0 when the
// kinematics then holds nothing); anything else by "BrhoMaxMean" on its momentum distribution.
double ReferenceMomentumAfterStripper(const CalculationContext& context);
// The setting fragment's mean energy per nucleon behind the target and the stripper and its standard
// deviation (MeV/u).
using EnergyBehindStripper = BeamLine::StripperEnergy;
// Runs the transport's target and stripper steps for the setting fragment and returns its energy behind
// them; also writes it into entries 7 and 8 of the current calculated fragment (the one the charge-state
// transmission works on) when there is one. 0 and 0 when the fragment does not get behind the stripper, when
// the reaction steps of a product of mechanisms 2..7 fail, or without beam, target, stripper or setting
// fragment. flag: the target step takes the stored cross sections of the fragment.
EnergyBehindStripper CalculateSettingFragmentAfterTarget(const CalculationContext& context, int flag);

// CalculateSettingFragmentAfterTarget for the fragment in the place of the setting fragment, which is given
// back afterwards (the line's stripper-energy calculation).
EnergyBehindStripper SettingFragmentEnergyBehindStripper(const CalculationContext& context,
                                                         const Creglage& fragment);

// Puts a fragment in the place of the set-up's setting fragment for the scope's life (the record keeps its
// address; without one a record is made) and gives the original back on every way out.
class SettingFragmentScope {
public:
    SettingFragmentScope(LineSetup& setup, const Creglage& fragment);
    ~SettingFragmentScope();
    SettingFragmentScope(const SettingFragmentScope&) = delete;
    SettingFragmentScope& operator=(const SettingFragmentScope&) = delete;

private:
    LineSetup& m_setup;
    std::unique_ptr<Creglage> m_saved;   // null: there was no setting fragment
};

// Tunes every rigidity block of the enabled line (up to the first Faraday cup) to the setting fragment's
// momentum at its entrance. 1 on success; -1 without beam or setting fragment; -2 when the fragment does
// not get behind the stripper (the first rigidity block is then set to 0); the reaction steps' code for
// mechanisms 2..7.
int UpdateReferenceMomenta(const CalculationContext& context);
// Tunes the block to the momentum at its entrance (from the previous rigidity block, or from behind the
// stripper) and returns its rigidity. An RF separator is always tuned to 0.
double ReferenceMomentumAtBlock(const CalculationContext& context, BLOCK& block);
// Tunes the block from the next rigidity block's momentum carried backwards through the materials between
// them and returns its rigidity; 0 without a next rigidity block.
double ReferenceMomentumAfterBlock(const CalculationContext& context, BLOCK& block);
// The block with a rigidity of its own that an optimisation keeps: the number-th (from 1) enabled
// rigidity block after the stripper, up to a Faraday cup; null for 0 or when there are fewer.
BLOCK* KeepBlockByNumber(BeamLine& line, int number);
// Retunes the line around a kept block: the rigidity blocks before it, walking backward, each from the
// block after it (ReferenceMomentumAfterBlock), and those after it, walking forward up to a Faraday cup,
// each from the block before it (ReferenceMomentumAtBlock). The kept block's own setting stays.
void RetuneAroundKeepBlock(const CalculationContext& context, BLOCK& keep);
// Retunes a dispersive block so that the fragment's distribution lands on the centre of the slits behind it
// (up to the next rigidity block). Returns 1; the block is left unchanged when neither plane disperses.
int TuneBlockToSlitCentre(const CalculationContext& context, BLOCK& block);
// The beam energy (MeV/u, in front of the target) at charge state q that leaves the target with the energy
// matching the first rigidity block.
double BeamEnergyFromFirstRigidity(const CalculationContext& context, int q);
// The target thickness (mg/cm2 along the beam) that slows the beam at charge state q to that energy; -1
// when the first rigidity asks for more energy than the beam has.
double TargetThicknessFromFirstRigidity(const CalculationContext& context, int q);

} // namespace zefo
