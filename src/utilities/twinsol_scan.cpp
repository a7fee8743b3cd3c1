#include "utilities/twinsol_scan.h"

#include "beamline/G_twinsol.h"
#include "utilities/twinsol_calculation.h"

namespace zefo {

TwinsolScanRange MakeTwinsolScanRange(const G_twinsol&, int) { return {}; }
TwinsolQuantityGroup TwinsolQuantityGroupOf(int) { return TwinsolQuantityGroup::BeamSigma; }
TwinsolScanResult RunTwinsolScan(G_twinsol&, TwinsolCalculation& calculation, const TwinsolScanRequest&,
                                 const std::function<void(int)>&)
{
    calculation.MarkStale();
    return {};
}

} // namespace zefo
