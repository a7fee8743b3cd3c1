#pragma once
// What an ion's energy loss and energy straggling in a layer read besides the ion, its energy and the
// layer: the stopping and straggling models of the range tables, the straggling method, its step count and
// the coefficients of the own straggling formula, and what the ion masses read (IonMassStamp). Two equal
// settings give every ion the same energies behind a layer and the same spreads, so that a caller holding
// values computed under one can keep them as long as the settings stay the same.
#include "nucdata/ion_mass_stamp.h"

namespace zefo {

struct NuclearData;
struct Options;

struct EnergyLossSettings {
    int energyLoss = 0;            // stopping model of the range tables
    int energyStraggling = 0;      // straggling model
    int stragglingMethod = 0;      // from the range straggling or by steps
    int stragglingSteps = 0;
    double coefficientK1 = 0.0;    // the own straggling formula's coefficients
    double coefficientK2 = 0.0;
    IonMassStamp masses;
    bool operator==(const EnergyLossSettings&) const = default;
};

EnergyLossSettings EnergyLossSettingsOf(const Options& options, const NuclearData& data);

} // namespace zefo
