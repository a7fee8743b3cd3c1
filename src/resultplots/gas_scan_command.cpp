#include "resultplots/gas_scan_command.h"

#include "base/number_text.h"
#include "beamline/BLOCK_GFS.h"
#include "beamline/BeamLine.h"
#include "nucdata/Creglage.h"
#include "nucdata/nuclide_status_grids.h"
#include "numerics/scoped_restore.h"
#include "options/option_calls.h"
#include "resultplots/rigidity_blocks.h"
#include "session/Session.h"
#include "transport/CalculatedFragmentStore.h"
#include "transport/Ccalc.h"
#include "transport/FragmentTransport.h"
#include "transport/block_rates.h"
#include "transport/reference_momenta.h"
#include "views/calculation_commands.h"

#include <vector>

namespace zefo {

namespace {

// The separator's rigidity and the rigidity blocks behind it in line order (the separator first).
std::vector<BLOCK_Optic*> rigidityBlocksFrom(BLOCK_GFS& separator)
{
    std::vector<BLOCK_Optic*> blocks{&separator};
    const std::vector<BLOCK_Optic*> behind = RigidityBlocksAfter(&separator, false);
    blocks.insert(blocks.end(), behind.begin(), behind.end());
    return blocks;
}

// Keeps what the scan changes at the separator and behind it: its pressure and gas mode, and the rigidity
// of it and of every rigidity block after it. The gas mode is set to "gas filled" for the scope.
class SeparatorSettingsScope {
public:
    explicit SeparatorSettingsScope(BLOCK_GFS& separator)
        : m_separator(separator),
          m_pressure(separator.GetGasPressure()),
          m_gasMode(separator.IsGasFilled()),
          m_blocks(rigidityBlocksFrom(separator))
    {
        for (BLOCK_Optic* block : m_blocks)
            block->HoldSetting();
        m_separator.SetChargeMode(1);
    }
    ~SeparatorSettingsScope()
    {
        m_separator.SetPressure(m_pressure);
        m_separator.SetChargeMode(m_gasMode);
        for (BLOCK_Optic* block : m_blocks)
            block->ReleaseSetting();
    }
    SeparatorSettingsScope(const SeparatorSettingsScope&) = delete;
    SeparatorSettingsScope& operator=(const SeparatorSettingsScope&) = delete;

private:
    BLOCK_GFS& m_separator;
    double m_pressure;
    int m_gasMode;
    std::vector<BLOCK_Optic*> m_blocks;
};

class ProgramGasScanServices : public GasScanServices {
public:
    ProgramGasScanServices(Session& session, CalculationSteps& steps, BLOCK_GFS& separator)
        : m_session(session), m_steps(steps), m_separator(separator), m_blocks(rigidityBlocksFrom(separator))
    {
    }

    std::optional<GasPointValues> CalculateAt(double pressure_Torr) override
    {
        m_separator.SetPressure(pressure_Torr);
        for (BLOCK_Optic* block : m_blocks)
            ReferenceMomentumAtBlock(CalculationContextOf(m_session), *block);
        ClearCalculatedFragments(m_session.calculation);
        m_steps.CalculateChargeStatesTransmission(0, 0);
        CalculatedFragmentStore& store = CalculatedFragments(m_session.calculation);
        if (store.Top() < 0)
            return std::nullopt;
        GasPointValues values{};
        values[4] = store.Entry(0).GetValue(3);
        // The current fragment first in the store, then once more through the line with its results kept,
        // so that the separator holds its distributions and its charge in the gas.
        const CalculationContext context = CalculationContextOf(m_session);
        BuildBlockResultArrays(context, &m_separator, true);
        TransportFragment(context, store.Entry(0), nullptr, nullptr, 0, 1, 0);
        values[0] = m_separator.GetMeanCharge();
        values[1] = m_separator.GetChargeWidth();
        if (distribution* momentum = m_separator.MomentumDistribution(BLOCK::kOutgoingMomentum)) {
            values[2] = momentum->Mean();
            values[3] = momentum->Sigma();
        }
        // The spreads the gas gives the beam, before the separator's slits cut them.
        for (int plane = 0; plane < 2; ++plane)
            if (distribution* position = m_separator.Plane(plane).PositionBeforeSlits())
                values[static_cast<std::size_t>(5 + plane)] = position->Sigma();
        return values;
    }

private:
    Session& m_session;
    CalculationSteps& m_steps;
    BLOCK_GFS& m_separator;
    std::vector<BLOCK_Optic*> m_blocks;
};

} // namespace

std::unique_ptr<GasScanServices> MakeProgramGasScanServices(Session& session, CalculationSteps& steps,
                                                            BLOCK_GFS& separator)
{
    return std::make_unique<ProgramGasScanServices>(session, steps, separator);
}

bool GasScanCommand::Run(PressureScanRecord& record)
{
    LineSetup& setup = m_session.lineSetup;
    Options& options = m_session.options;
    if (!setup.settingFragment || !setup.line)
        return false;
    Creglage& selected = SelectedFragment(setup);
    if (!m_window.AskScanSettings(record))
        return false;
    if (IsotopeStatusAt(m_session.nuclear, selected.GetZ(), selected.GetN()) == 0)
        return false;
    const std::vector<BLOCK*> separators = GasFilledSeparatorsAfterStripper(*setup.line);
    if (record.separator < 0 || record.separator >= static_cast<int>(separators.size()))
        return false;
    auto& separator = static_cast<BLOCK_GFS&>(*separators[static_cast<std::size_t>(record.separator)]);

    ScanCommandScope busy(m_window);
    const std::string name = selected.Name();
    m_window.OpenPlot(kCaption);

    GasScanResult result;
    {
        ScanRunScope running(m_window);
        // Given back last, once the setting fragment and the options are back: the separator's own restore
        // refreshes the setting fragment's mean charge in the gas.
        SeparatorSettingsScope separatorBack(separator);
        SettingFragmentScope settingBack(setup, selected);
        ScopedRestore chargeStates(options.option.Display_ChargeState, 0);
        ScopedRestore threshold(options.option.Display_threshold, 1e-20);
        // The evaporation code takes the fragment's Z as its last Z without asking.
        ScopedRestore ask(m_session.calculation.abrasionRange.callerMode, 0);
        ScopedRestore lastZ(m_session.calculation.abrasionRange.lastZ, selected.GetZ());
        ScopedRestore stop(m_session.calculation.StopFlag, false);
        std::unique_ptr<GasScanServices> services = m_window.ReplacedServices(separator);
        if (!services)
            services = MakeProgramGasScanServices(m_session, m_steps, separator);

        const ScanHooks hooks = m_window.StartProgress(kCaption);
        m_steps.SetStatusText(StringPrintf(kStatusFormat, name.c_str()));
        result = GasPressureScan(record.pressureMin_Torr, record.pressureMax_Torr,
                                 options.values.TargetOptimization_NPforOptimalTargetPlot, *services, hooks);
        m_steps.SetStatusText({});
        m_window.EndProgress();
        services.reset();
        ClearCalculatedFragments(m_session.calculation);
    }
    m_window.ShowScan(result, separator);
    PlaySoundFile(options, "optimum.wav", 1);
    m_window.Finished();
    return true;
}

} // namespace zefo
