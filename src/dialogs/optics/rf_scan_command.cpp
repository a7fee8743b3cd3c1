/*
 * Carries one RF separator scan from the session's options to the log and the maps. The log path
 * is probed first, then the options become a request, RfScanGrid runs it, and the result is
 * written and shown through the window. ScanCommandScope spans all of this, while ScanRunScope
 * covers only the scan itself. The session's StopFlag is shared with the calculations and is
 * therefore cleared on both sides of the scan.
 */
#include "dialogs/optics/rf_scan_command.h"

#include "beamline/BLOCK_Cible.h"
#include "beamline/BLOCK_Kicker.h"
#include "beamline/BeamLine.h"
#include "dialogs/optics/rf_scan_program.h"
#include "nucdata/Cproj.h"
#include "nucdata/Creglage.h"
#include "platform/AtomicFile.h"
#include "platform/user_hooks.h"
#include "session/Session.h"

#include <filesystem>

namespace zefo {

bool RfScanCommand::Run(BLOCK_Kicker* block)
{
    LineSetup& setup = m_session.lineSetup;
    Options& options = m_session.options;
    CalculationState& calculation = m_session.calculation;
    if (!block || !setup.settingFragment || !setup.projectile || !setup.line || !setup.line->TargetBlock())
        return false;
    ScanCommandScope busy(m_window);

    // A log name without folder is taken in the working folder; the log is written whole at the end, so a
    // folder that cannot take it is told now and the scan runs without it.
    const std::string path = RfScanLogPath(options.paths.rfOptimisationLog, options.paths.folderFiles);
    // The probe lives only inside these braces, so it is gone before WriteFileAtomically opens the
    // same path.
    bool logWanted = false;
    {
        AtomicFile probe{std::filesystem::path(path)};
        logWanted = OpenScanLog(probe, kCaption);
    }

    const s_datatw_options& settings = options.dataTW;
    RfScanSettings request;
    // The tuning mode comes from the block, not from the options, and decides which parameter the
    // first axis scans.
    request.grid = RfScanGridOf(settings, block->GetTuningMode());
    request.block = block;
    request.primaryBeam = settings.PrimaryBeam == 1;
    request.rateLimit = options.option.Display_threshold;
    request.WI = settings.coef0;
    request.WP = settings.coef1;
    request.WIP = settings.coef2;
    const Creglage& fragment = *setup.settingFragment;
    const ScanRectangle box = RfScanRectangle(fragment.GetZ(), fragment.GetN(), settings.dP, settings.dN);
    // The upper corner goes first: Z = 20, N = 20 with dP = 2, dN = 3 stores (22, 23), then (18,
    // 17).
    m_session.windows.previousArea = {WindowFlags::AreaCorner{box.Zmax, box.Nmax},
                                      WindowFlags::AreaCorner{box.Zmin, box.Nmin}};

    // The program's services take a copy, so these steps can still be called after the scan.
    const TargetWedgeWindowSteps lineWindow = m_window.LineWindowSteps();
    RfScanResult result;
    {
        ScanRunScope running(m_window);
        // An ESC from before the command does not end the scan before it starts.
        calculation.StopFlag = false;
        std::unique_ptr<RfScanServices> services = m_window.ReplacedServices(*block);
        if (!services)
            services = std::make_unique<ProgramRfScanServices>(m_session, m_steps, lineWindow, *block);
        const ScanHooks hooks = m_window.StartProgress(kCaption);
        result = RfScanGrid(request, *services, hooks);
        m_window.EndProgress();
    }
    // A stop that ended this scan must not carry over into a later calculation.
    calculation.StopFlag = false;

    RfScanLabelInput in;
    in.projectile = setup.projectile->LabelWithEnergy(1);
    in.targetElement = setup.line->TargetBlock()->Material().MainIngredientName();
    in.fragment = setup.settingFragment->Name(12, 0, -1);
    in.blockLetters = TargetWedgeBlockLetters(*setup.line);
    in.tuningOption = block->GetTuneOnPosition();
    const std::array<std::string, 3> labels = RfScanLabels(in, request.grid, settings);
    if (lineWindow.clearRates)
        lineWindow.clearRates();
    if (lineWindow.refreshSetupPanel)
        lineWindow.refreshSetupPanel();

    // A stopped scan with valid maxima still gets a log, holding statistics only. An invalid one
    // writes an empty text, which is not shown.
    if (logWanted) {
        std::string error;
        if (!WriteFileAtomically(std::filesystem::path(path), RfScanLogText(result), &error))
            Hooks().messageBox(kCaption, error, MB_OK | MB_ICONSTOP);
        else if (result.valid)
            m_window.ShowLog(path);
    }
    // The maps need the normalised figures, which RfScanGrid fills only for a complete, valid
    // scan.
    if (!result.stopped && result.valid)
        m_window.ShowMaps(result, labels);
    // True means that the scan was run, even if it was stopped or found no rate.
    return true;
}

} // namespace zefo
