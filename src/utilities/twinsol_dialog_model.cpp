#include "utilities/twinsol_dialog_model.h"

#include "options/Options.h"
#include "utilities/twinsol_plots.h"

#include <algorithm>

namespace zefo {

TwinsolBeamTexts TwinsolDialogModel::BeamTexts() const
{
    return MakeTwinsolBeamTexts(m_calculation.options(), m_calculation.data(), m_system);
}

TwinsolDialogModel::TwinsolDialogModel(const Options& options, NuclearData& data)
    : m_system(options.layerDefaults), m_calculation(options, data)
{
    const double sigma[6] = {1.0, 20.0, 1.0, 20.0, 0.0, 0.0};
    const double ray[6] = {5.0, 20.0, -5.0, 25.0, 0.0, 0.0};
    for (int i = 0; i < 6; ++i) {
        m_system.beamSigmas(i, 0) = sigma[i];
        m_system.initialRay(i, 0) = ray[i];
    }
    m_plotOptions = TwinsolPlotOptions{0, 1, 1, 0, 0};
}

bool TwinsolDialogModel::ReadFile(const std::filesystem::path& path)
{
    if (!ReadTwinsolFile(m_system, m_plotOptions, path))
        return false;
    MarkStale();
    return true;
}

int TwinsolDialogModel::WriteFile(const std::filesystem::path& path, std::string* error) const
{
    return WriteTwinsolFile(m_system, m_plotOptions, path, error);
}

void TwinsolDialogModel::SetSolenoidUsed(int index, bool used)
{
    if (index < 1 || index >= o_twinsol::kSolenoids)
        return;
    m_system.solenoid[static_cast<std::size_t>(index)].UseSolenoid = used;
    m_system.UpdateOffsets();
    MarkStale();
}

void TwinsolDialogModel::SetAntiparallel(bool antiparallel)
{
    m_system.solenoid[1].Direct = antiparallel ? -1 : 1;
    MarkStale();
}

void TwinsolDialogModel::SetEdgeCorrection(bool on)
{
    m_system.EdgeCorrection = on;
    MarkStale();
}

void TwinsolDialogModel::SetTracking(double maxDistance_m, double step_m)
{
    m_system.Step = std::max(step_m, kSmallestStep);
    m_system.MaxDistance = maxDistance_m;
    MarkStale();
}

void TwinsolDialogModel::SetAbsorber(int ZmQ, double distance_m)
{
    m_system.ZmQ = ZmQ;
    m_system.absorberPosition = distance_m;
    MarkStale();
}

bool TwinsolDialogModel::SetAbsorberUsed(bool used)
{
    if (m_system.MiddleAbsorber == used)
        return false;
    m_system.MiddleAbsorber = used;
    MarkStale();
    return true;
}

void TwinsolDialogModel::SetInitialRay(double x, double t, double y, double p)
{
    m_system.initialRay(0, 0) = x;
    m_system.initialRay(1, 0) = t;
    m_system.initialRay(2, 0) = y;
    m_system.initialRay(3, 0) = p;
    MarkStale();
}

TwinsolDialogModel::Lists TwinsolDialogModel::FillPlaceLists()
{
    Lists lists{TwinsolPlaceList(m_system), TwinsolParameterList(m_system)};
    const int places = static_cast<int>(lists.places.size());
    trackingPlace = ClampTwinsolSelection(trackingPlace, places);
    utilityPlace = ClampTwinsolSelection(utilityPlace, places);
    parameter = ClampTwinsolSelection(parameter, static_cast<int>(lists.parameters.size()));
    return lists;
}

TwinsolDialogModel::Calculated TwinsolDialogModel::Calculate()
{
    if (resultsValid())
        return {};
    const int code = m_calculation.Calculate(m_system, TwinsolMode::Interactive);
    return {true, TwinsolTraceMessageFor(code)};
}

TwinsolShownValues TwinsolDialogModel::ShownValues()
{
    return MakeTwinsolShownValues(m_system, m_calculation, trackingPlace, utilityPlace);
}

std::optional<TwinsolPlotWindow> TwinsolDialogModel::Plot()
{
    if (!resultsValid())
        return std::nullopt;
    return MakeTwinsolPlots(m_system, m_calculation, m_plotOptions);
}

TwinsolScanResult TwinsolDialogModel::Scan(const std::function<void(int)>& progress)
{
    const TwinsolScanRequest request{parameter, quantity, utilityPlace};
    return RunTwinsolScan(m_system, m_calculation, request, progress);
}

} // namespace zefo
