#include "utilities/twinsol_plots.h"

#include "beamline/G_twinsol.h"
#include "utilities/twinsol_calculation.h"
#include "utilities/twinsol_file.h"

namespace zefo {

TwinsolPlotWindow MakeTwinsolPlots(const G_twinsol&, const TwinsolCalculation&, TwinsolPlotOptions&) { return {}; }
std::vector<BlockPlotPosition> TwinsolBlockMarkers(const G_twinsol&, bool) { return {}; }
std::array<std::string, 3> TwinsolPlotLabels(const G_twinsol&) { return {}; }
TwinsolPlotWindow MakeSolenoidScheme(const o_solenoid&) { return {}; }

} // namespace zefo
