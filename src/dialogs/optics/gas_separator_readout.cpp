/*
 * Reads the gas layer's values from the block, then takes the setting fragment's energy behind the
 * gas and derives its mean charge and two rigidities from it. Without a fragment only thickness
 * and length are filled.
 */
#include "dialogs/optics/gas_separator_readout.h"

#include "beamline/BLOCK_GFS.h"
#include "beamline/BeamLine.h"
#include "nucdata/Creglage.h"
#include "nucdata/kinematics.h"

namespace zefo {

GasSeparatorReadout ReadGasSeparator(BLOCK_GFS& block, const NuclearData& data, const s_option& option)
{
    GasSeparatorReadout r;
    r.thickness_mgcm2 = block.GasThickness();
    r.gasLength_m = block.GetGasLength();
    const Creglage* fragment = block.Line().SettingFragment();
    if (!fragment)
        return r;
    r.hasFragment = true;
    const double energy_MeVu = block.EnergyAfterGas(*fragment, -1.0);
    r.meanCharge = block.MeanChargeInGas(*fragment, energy_MeVu, true);
    // The block stores Z - Q: for Z = 20 and a stored 2, Q is 18.
    const int Q = fragment->GetZ() - block.GetChargeState();
    r.brhoBlockCharge_Tm = BrhoFromEnergy(energy_MeVu, fragment->IonMass(data, option, Q), Q);
    // Without gas there is no mean charge to take the rigidity at.
    if (r.meanCharge > 0.0) {
        // The ion mass takes a whole charge, the rigidity the fractional one: a mean of 17.6 uses
        // the mass at 17.
        const int q = static_cast<int>(r.meanCharge);
        r.brhoMeanCharge_Tm = BrhoFromEnergy(energy_MeVu, fragment->IonMass(data, option, q), r.meanCharge);
    }
    return r;
}

} // namespace zefo
