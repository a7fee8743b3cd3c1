#include "nucdata/energy_loss_settings.h"

#include "options/Options.h"

namespace zefo {

EnergyLossSettings EnergyLossSettingsOf(const Options& options, const NuclearData& data)
{
    const s_option& option = options.option;
    EnergyLossSettings s;
    s.energyLoss = option.Mechanism_EnergyLoss;
    s.energyStraggling = option.Mechanism_EnergyStraggling;
    s.stragglingMethod = option.Mechanism_EnerStrag_method;
    s.stragglingSteps = option.energyStragglingSteps;
    s.coefficientK1 = options.values.Mechanism_CoefStraggK1;
    s.coefficientK2 = options.values.Mechanism_CoefStraggK2;
    s.masses = IonMassStampOf(data, option);
    return s;
}

} // namespace zefo
