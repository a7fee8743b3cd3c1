/*
 * Runs one scan of target and wedge thicknesses for a fragment the user picks, then hands the
 * result over as a log file and maps. Questions and checks come first and can end the run with
 * false; after them a guard holds the starting state while the scan changes the line through a
 * services object. The rectangle of nuclei reaches the services by way of the session's
 * previousArea. Labels are built while the line is still as the scan left it; the file and the
 * maps follow once the guard has put it back.
 */
#include "resultplots/target_wedge_command.h"

#include "beamline/BLOCK_Cible.h"
#include "beamline/BLOCK_Optic.h"
#include "beamline/BLOCK_Wedge.h"
#include "beamline/BeamLine.h"
#include "beamline/line_acceptance.h"
#include "nucdata/C_fusion_compound.h"
#include "nucdata/Cproj.h"
#include "nucdata/Creglage.h"
#include "nucdata/nuclide_status_grids.h"
#include "numerics/scoped_restore.h"
#include "options/option_calls.h"
#include "platform/AtomicFile.h"
#include "platform/user_hooks.h"
#include "reactions/secondary/Base_SR.h"
#include "reactions/secondary/SecondaryReactionStores.h"
#include "reactions/secondary/secondary_reactions.h"
#include "resultplots/target_wedge_settings.h"
#include "selection/charge_state_optimisation.h"
#include "session/Session.h"
#include "transport/reference_momenta.h"
#include "transport/secondary_reaction_run_context.h"

#include <algorithm>
#include <filesystem>

namespace zefo {

namespace {

constexpr int kStartWait_ms = 500;
constexpr int kSecondaryPoints = 64;
constexpr int kFusionResidues = 1;

} // namespace

bool TargetWedgeCommand::Run(bool documentUnnamed, const std::string& documentName)
{
    LineSetup& setup = m_session.lineSetup;
    Options& options = m_session.options;
    CalculationState& calculation = m_session.calculation;
    if (!setup.settingFragment || !setup.projectile || !setup.line || !setup.line->TargetBlock())
        return false;
    if (Hooks().checkEscapeBreak())
        calculation.StopFlag = true;
    // The selected fragment is the work copy for the question. The setting fragment stays
    // untouched until the guard below has copied it, so a cancel leaves it as it was.
    Creglage& selected = SelectedFragment(setup);
    selected.Assign(*setup.settingFragment);
    // Slot 0 starts from the secondary-reaction option in force; slot 1 is not read back.
    std::array<int, 3> choices = {options.values.SecReactions_SecondaryReactions, 0, 0};
    if (!m_window.AskFragment(choices))
        return false;
    if (IsotopeStatusAt(m_session.nuclear, selected.GetZ(), selected.GetN()) == 0)
        return false;
    const Cproj& projectile = *setup.projectile;
    TellIfTheBeamIsChosen(options, selected, projectile, "ZEFO++ attention!",
                          "You have chosen the beam for optimal target calculation!", MB_OK | MB_ICONINFORMATION);
    const bool secondary = choices[0] == 1;
    const bool chargeStates = choices[2] == 1;

    ScanCommandScope busy(m_window);
    s_paths& paths = options.paths;
    // The name goes into the options before the settings question and is not among the things
    // given back, so it stays even after a cancel.
    paths.targetWedgeLog = TargetWedgeFileName(paths.targetWedgeLog, documentUnnamed, documentName);
    s_datatw_options& settings = options.dataTW;
    if (!m_window.AskSettings(chargeStates))
        return false;

    if (chargeStates && options.option.Display_ChargeState == 0) {
        TurnChargeStatesOn(m_session);   // stays on
        m_window.MenuTextsChanged();
    }
    const std::string path = TargetWedgeFilePath(paths.targetWedgeLog, paths.folderResults);
    BeamLine& line = *setup.line;
    BLOCK_Wedge* wedge1 = EnabledWedge(line, settings.wedge1);
    BLOCK_Wedge* wedge2 = settings.mode == 1 ? EnabledWedge(line, settings.wedge2) : nullptr;
    // A negative number means that no wedge was asked for, which is allowed; a number from 0 up
    // without a matching enabled wedge ends the run. With wedge1 = 2 and two enabled wedges, the
    // third is looked for, null comes back and Run returns false.
    if ((settings.wedge1 >= 0 && !wedge1) || (settings.mode == 1 && settings.wedge2 >= 0 && !wedge2))
        return false;
    BLOCK* keep = KeepBlockByNumber(line, settings.keepBlock);

    AtomicFile file{std::filesystem::path(path)};
    const bool fileOpen = OpenScanLog(file, kCaption);

    TargetWedgeRequest request;
    request.grid = TargetWedgeGridOf(settings, wedge1 != nullptr, wedge2 != nullptr);
    request.wedge1 = wedge1 != nullptr;
    request.wedge2 = wedge2 != nullptr;
    request.chargeStateOptimisation = chargeStates;
    request.primaryBeam = settings.PrimaryBeam == 1;
    request.threshold = options.option.Display_threshold;
    request.WI = settings.coef0;
    request.WP = settings.coef1;
    request.WIP = settings.coef2;
    const std::string modeName = TargetWedgeModeName(settings.mode);

    // Declared ahead of the block because the guard's closing lambda refers to it and runs as the
    // block ends.
    const TargetWedgeWindowSteps lineWindow = m_window.LineWindowSteps();
    TargetWedgeResult result;
    std::array<std::string, 3> labels;
    {
        ScanRunScope running(m_window);
        // Built before the first change to the setting fragment, the thicknesses or the secondary
        // options, so its copies are those of the start.
        TargetWedgeRestore restore(m_session, wedge1, wedge2, [&lineWindow] {
            if (lineWindow.clearRates)
                lineWindow.clearRates();
            if (lineWindow.refreshSetupPanel)
                lineWindow.refreshSetupPanel();
        });
        setup.settingFragment->Assign(selected);
        // An ESC from before the questions does not end the scan before it starts.
        calculation.StopFlag = false;
        // These abrasion fields are not covered by the guard and need restorers of their own;
        // lastZ may be overwritten below.
        ScopedRestore ask(calculation.abrasionRange.callerMode);
        ScopedRestore lastZ(calculation.abrasionRange.lastZ);

        // With fusion residues and a compound nucleus at hand, the rectangle is worked out against
        // that nucleus, otherwise against the projectile.
        const bool fusion = options.option.Mechanism_Reaction == kFusionResidues && setup.fusion;
        const Celement& reference = fusion ? static_cast<const Celement&>(*setup.fusion) : projectile;
        const ScanRectangle box = TargetWedgeRectangle(selected.GetZ(), selected.GetN(), settings.dP, settings.dN,
                                                       reference.GetZ(), reference.GetN(), fusion ? 0 : 2);
        // CalculateArea calls PreviousArea at a grid point, so the rectangle has to be stored here
        // before the scan starts. The upper corner comes first.
        m_session.windows.previousArea = {WindowFlags::AreaCorner{box.Zmax, box.Nmax},
                                          WindowFlags::AreaCorner{box.Zmin, box.Nmin}};

        options.values.SecReactions_SecondaryReactions = secondary ? 1 : 0;
        if (secondary) {
            // In mode 0 the target first gets the largest thickness of the grid, since the curves
            // are made once, ahead of the points: for a grid ending at 500 mg/cm2 they are made at
            // 500.
            calculation.transportFlags.OptimisationInProgress = true;
            // The target keeps its own thickness when it is not a variable of the scan.
            if (settings.mode == 0)
                line.TargetBlock()->SetThickness(request.grid.xmax, 3);
            const Celement upper(box.Zmax, box.Nmax, box.Zmax, 0);
            const Celement lower(box.Zmin, box.Nmin, box.Zmin, 0);
            Base_SR& store = SecondaryReactionCurvesFor(calculation.secondaryReactions, true);
            // The lower corner stands for the whole rectangle: when the store already has it, the
            // production is skipped and the stored curves serve.
            if (store.FindNucleus(lower, true) < 0) {
                calculation.abrasionRange.lastZ = box.Zmin;
                // A lower limit, not a fixed number: 32 points become 64, while 128 stay 128.
                options.values.SecReactions_NPsecondary_reactions =
                    std::max(options.values.SecReactions_NPsecondary_reactions, kSecondaryPoints);
                int listSize = 0;
                SecondaryReactionProduction(
                    SecondaryReactionRunContextOf(CalculationContextOf(m_session), &store, true),
                    line.TargetBlock()->Material(), kSecondaryArea, &listSize, &upper, &lower);
            }
        }
        if (lineWindow.wait)
            lineWindow.wait(kStartWait_ms);

        std::unique_ptr<TargetWedgeServices> services = m_window.ReplacedServices();
        if (!services) {
            ProgramTargetWedgeServices::Wedge w1, w2;
            if (wedge1)
                w1 = {wedge1, restore.InitialThickness(0), restore.InitialAngle(0)};
            // The guard lists just the wedges that exist, so wedge 2 has index 1 behind wedge 1
            // but index 0 without it. A fixed 1 would give thickness 0 and angle 0 in the second
            // case.
            if (wedge2)
                w2 = {wedge2, restore.InitialThickness(wedge1 ? 1 : 0), restore.InitialAngle(wedge1 ? 1 : 0)};
            services = std::make_unique<ProgramTargetWedgeServices>(m_session, m_steps, lineWindow, keep, w1, w2,
                                                                    settings.WedgeAngle, true);
        }
        const ScanHooks hooks = m_window.StartProgress(modeName.c_str());
        result = TargetWedgeScan(request, *services, hooks);
        m_window.EndProgress();

        // Filled before the guard ends, so that the acceptance and the kept rigidity are read off
        // the line as scanned, not as given back.
        TargetWedgeLabelInput in;
        in.projectile = projectile.LabelWithEnergy(1);
        in.targetElement = line.TargetBlock()->Material().MainIngredientName();
        in.fragment = setup.settingFragment->Name(4, 0, -1);
        in.chargeStateOptimisation = chargeStates;
        in.blockLetters = TargetWedgeBlockLetters(line);
        in.momentumAcceptance_percent = MomentumAcceptance(line);
        in.secondaryReactions = secondary;
        in.wedgeName = wedge1 ? wedge1->GetName() : "";
        if (keep) {
            in.keepBlockName = keep->GetName();
            in.keepBlockRigidity_Tm = static_cast<BLOCK_Optic*>(keep)->GetRigidity();
        }
        labels = TargetWedgeLabels(in, request.grid, settings);
        services.reset();
    }
    // From here on result.stopped tells of an ESC; the flag is cleared so that it does not carry
    // over into later calculations.
    calculation.StopFlag = false;

    if (fileOpen) {
        // A stopped or invalid result is written as well; the text window needs a successful
        // commit and a valid result.
        WriteTargetWedgeFile(file.handle(), result);
        if (!file.commit())
            Hooks().messageBox(kCaption, file.error(), MB_OK | MB_ICONSTOP);
        else if (result.valid)
            m_window.ShowLog(file.target().string());
    }
    // Stricter than the log: a scan cut short by ESC draws no maps, though Run still returns true.
    if (!result.stopped && result.valid)
        m_window.ShowMaps(result, labels);
    m_window.Finished();
    return true;
}

} // namespace zefo
