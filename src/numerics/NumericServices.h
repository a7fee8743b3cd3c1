#pragma once
// The numerical services with state between calls: the random generator, the integrators' work counts and
// between-call state, the distribution debug log and the numbering of the kinematics debugging files.
#include <memory>

namespace zefo {

class DistributionDebugLog;
class IntegrationState;
class RandomGenerator;

struct NumericServices {
    static constexpr const char* kContextName = "numeric-services context";

    NumericServices();
    ~NumericServices();
    NumericServices(const NumericServices&) = delete;
    NumericServices& operator=(const NumericServices&) = delete;

    // The one random generator of the program (numerics/random_numbers.h), made on first use.
    std::unique_ptr<RandomGenerator> random;
    // Work limit, work count and between-call state of the ODE integrators (numerics/integration_state.h).
    std::unique_ptr<IntegrationState> integration;
    // The open distribution debug file "distrib.txt"; made by the first dump while the switch is on.
    std::unique_ptr<DistributionDebugLog> distributionDebugLog;
    // Numbers of the next kinematics-matrix debugging files: the layer spectra "minten00.spa" ... (one
    // counter for the four layer names) and the energy spectra "denergy00.txt"; 0 at start.
    int kinematicsSpectrumCounter = 0;
    int kinematicsEnergyCounter = 0;
    // Set when a fragment stored while the distribution debugging mode was on ended the dumps (one stored
    // fragment's worth): the dumps stay off from then on, and the session switches the mode of its options
    // off and clears this.
    bool distributionDebugEnded = false;
};

} // namespace zefo
