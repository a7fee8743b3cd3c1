#include "utilities/twinsol_calculation.h"

#include "beamline/G_twinsol.h"

namespace zefo {

const char* const kTwinsolGroupNames[kTwinsolGroupCount] = {"MatrSigma", "MatrRay", "RayTrace"};

int TwinsolBinCount(double, double) { return 1; }

TwinsolCalculation::TwinsolCalculation() : m_curves(kTwinsolCurveCount, distribution(0.0, 1.0, 4)) {}

int TwinsolCalculation::Calculate(G_twinsol&, TwinsolMode) { return m_traceCode; }

bool TwinsolCalculation::MarkStale()
{
    const bool was = m_valid;
    m_valid = false;
    return was;
}

std::optional<TwinsolTraceMessage> TwinsolTraceMessageFor(int) { return std::nullopt; }
std::vector<std::string> TwinsolPlaceList(const o_twinsol&) { return {}; }
std::vector<std::string> TwinsolParameterList(const o_twinsol&) { return {}; }
std::vector<std::string> TwinsolQuantityList() { return {}; }
std::vector<std::string> TwinsolSelectedPlotList() { return {}; }
int ClampTwinsolSelection(int selection, int) { return selection; }
int TwinsolUsedSolenoid(const o_twinsol&, int) { return -1; }
double TwinsolPlacePosition(const o_twinsol&, int) { return 0.0; }
bool TwinsolPlaceInCoil(const o_twinsol&, int) { return false; }
TwinsolBeamTexts MakeTwinsolBeamTexts(const G_twinsol&) { return {}; }
TwinsolShownValues MakeTwinsolShownValues(const G_twinsol&, TwinsolCalculation&, int, int) { return {}; }

} // namespace zefo
