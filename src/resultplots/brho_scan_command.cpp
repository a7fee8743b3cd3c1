/*
 * Drives a scan over magnetic rigidity, from the user's question to the stored optimum. Run checks
 * the line and the chosen nucleus, then parks the calculated fragments and a few options in scope
 * objects, passes BrhoScan a request with a ScanServices, and shows the result once those scopes
 * have closed. The program's own services set the rigidity blocks, start the transmission and read
 * the rates back from the session's fragment store, which is therefore shared by every step of the
 * scan. The selected fragment is shared in the same way: the checks read it and the services
 * overwrite it.
 */
#include "resultplots/brho_scan_command.h"

#include "base/number_text.h"
#include "beamline/BLOCK_Cible.h"
#include "beamline/BLOCK_Optic.h"
#include "beamline/BLOCK_Stripper.h"
#include "beamline/BeamLine.h"
#include "nucdata/Cproj.h"
#include "nucdata/Creglage.h"
#include "nucdata/nuclide_status_grids.h"
#include "numerics/scoped_restore.h"
#include "platform/AtomicFile.h"
#include "options/option_calls.h"
#include "platform/user_hooks.h"
#include "resultplots/rigidity_blocks.h"
#include "session/Session.h"
#include "transport/CalculatedFragmentStore.h"
#include "transport/Ccalc.h"
#include "transport/Cisomer.h"
#include "transport/SecondaryTargetLists.h"
#include "transport/reference_momenta.h"
#include "views/calculation_commands.h"

#include <filesystem>
#include <system_error>
#include <utility>
#include <vector>

namespace zefo {

namespace {

constexpr double kNoValue = -777.0;

// Reaches up to 7, beyond the abrasion-fission range of the next function: mechanism 7 makes the
// request fissionLike but does not by itself set allStatesShown.
bool fissionLikeMechanism(int mechanism) { return mechanism >= 2 && mechanism <= 7; }
bool abrasionFissionMechanism(int mechanism) { return mechanism >= 4 && mechanism <= 6; }

// The lifetime of the object is the time the block settings are held: the constructor holds them
// and the destructor releases them.
class ProgramBrhoScanServices : public ScanServices {
public:
    ProgramBrhoScanServices(Session& session, CalculationSteps& steps) : m_session(session), m_steps(steps)
    {
        BeamLine* line = m_session.lineSetup.line.get();
        // The first block of the list is the one scanned, the others follow its setting. The
        // pointers are not owned, so the line must keep these blocks until the destructor has run.
        m_blocks = RigidityBlocksAfter(line ? line->StripperBlock() : nullptr, false);
        for (BLOCK_Optic* block : m_blocks)
            block->HoldSetting();
    }
    ~ProgramBrhoScanServices() override
    {
        for (BLOCK_Optic* block : m_blocks)
            block->ReleaseSetting();
    }
    // A copy would release the same blocks a second time.
    ProgramBrhoScanServices(const ProgramBrhoScanServices&) = delete;
    ProgramBrhoScanServices& operator=(const ProgramBrhoScanServices&) = delete;

    bool HasScannedBlock() override { return !m_blocks.empty(); }
    void SetScannedRigidity(double brho_Tm) override
    {
        if (m_blocks.empty())
            return;
        // The scanned block takes its rigidity first; the blocks behind it are visited afterwards,
        // from index 1 on.
        m_blocks.front()->SetRigidity(brho_Tm);
        for (std::size_t i = 1; i < m_blocks.size(); ++i)
            ReferenceMomentumAtBlock(CalculationContextOf(m_session), *m_blocks[i]);
    }
    SettingFragmentRates TransmitSettingFragment() override
    {
        // Emptied before the transmission, so that the test of Top() and the rates below speak of
        // this point alone.
        ClearCalculatedFragments(m_session.calculation);
        LineSetup& setup = m_session.lineSetup;
        // Assigned again on every call, because CalculatePrimaryBeam leaves the projectile as the
        // selected fragment.
        SelectedFragment(setup).Assign(*setup.settingFragment);
        m_steps.CalculateChargeStatesTransmission(0, 0);
        const CalculatedFragmentStore& store = CalculatedFragments(m_session.calculation);
        SettingFragmentRates rates;
        if (store.Top() < 0)
            return rates;
        rates.stored = true;
        const int mechanism = m_session.options.option.Mechanism_Reaction;
        const int index = FindCalculatedFragment(store, *setup.settingFragment, 1, mechanism, setup.projectile.get());
        // A setting fragment that is not found in a filled store counts as rate 0, with stored
        // still true.
        rates.setting = index >= 0 ? store.Entry(index).GetValue(0) : 0.0;
        // Entry 0 exists here, since an empty store has returned above.
        rates.all = store.Entry(0).GetValue(3);
        return rates;
    }
    // Works on the rectangle in windows.previousArea, which Run has to fill before the scan
    // starts.
    void CalculateArea() override { CalculationCommands(m_session, m_steps).PreviousArea(); }
    void CalculatePrimaryBeam() override
    {
        if (const Cproj* projectile = m_session.lineSetup.projectile.get())
            SelectedFragment(m_session.lineSetup).AssignFullyStripped(*projectile);
        CalculationCommands(m_session, m_steps).CalculateOneNucleus();
    }
    double StoreRateSum() override { return CalculatedFragments(m_session.calculation).rateSum; }

private:
    Session& m_session;
    CalculationSteps& m_steps;
    std::vector<BLOCK_Optic*> m_blocks;
};

// The user's calculated fragments, set aside while a scan fills the store with its own points and put
// back when it ends, so that the chart, the information windows and the status bar show them again.
// They still hold: the scan gives back every rigidity and the setting fragment it changed.
class KeptCalculations {
public:
    // The state receives a fresh SecondaryTargetLists instead of null, so the scan's calculations
    // have lists to work with.
    explicit KeptCalculations(CalculationState& state)
        : m_state(state),
          m_lists(std::exchange(state.secondaryTargetLists, std::make_unique<SecondaryTargetLists>()))
    {
        CalculatedFragmentStore& store = CalculatedFragments(state);
        // Swapping with the empty members empties the store without copying or destroying a
        // fragment.
        m_fragments.swap(store.fragments);
        m_isomers.swap(store.isomers);
        m_rateSum = std::exchange(store.rateSum, 0.0);
    }
    ~KeptCalculations()
    {
        CalculatedFragmentStore& store = CalculatedFragments(m_state);
        // The assignment destroys whatever the store still holds, so nothing may keep a pointer to
        // a scan fragment beyond this scope.
        store.fragments = std::move(m_fragments);
        store.isomers = std::move(m_isomers);
        store.rateSum = m_rateSum;
        m_state.secondaryTargetLists = std::move(m_lists);
    }
    KeptCalculations(const KeptCalculations&) = delete;
    KeptCalculations& operator=(const KeptCalculations&) = delete;

private:
    CalculationState& m_state;
    std::unique_ptr<SecondaryTargetLists> m_lists;
    std::vector<std::unique_ptr<Ccalc>> m_fragments;
    std::vector<std::unique_ptr<Cisomer>> m_isomers;
    double m_rateSum = 0.0;
};

} // namespace

// The block settings are held from this call until the returned pointer is destroyed, so create
// the services just before the scan.
std::unique_ptr<ScanServices> MakeProgramBrhoScanServices(Session& session, CalculationSteps& steps)
{
    return std::make_unique<ProgramBrhoScanServices>(session, steps);
}

bool BrhoScanCommand::Run(BrhoScanRecord& record, ScanResults& results)
{
    LineSetup& setup = m_session.lineSetup;
    Options& options = m_session.options;
    // All three are dereferenced further down without another test.
    if (!setup.settingFragment || !setup.projectile || !setup.line)
        return false;
    // A reference and not a copy: the nucleus chosen in AskScanSettings is seen through it by the
    // checks that follow.
    Creglage& selected = SelectedFragment(setup);
    selected.Assign(*setup.settingFragment);
    // A first Z of 0 is taken as an area not set yet. For a fragment with Z=20 and N=28 it becomes
    // 1, 0, 20, 28, while the two switches keep their values.
    if (record.area[ScanArea::kFirstZ] == 0)
        record.area = {1, 0, selected.GetZ(), selected.GetN(), record.area[ScanArea::kBackgroundRate],
                       record.area[ScanArea::kBeamOutside]};
    if (!m_window.AskScanSettings(record))
        return false;
    if (IsotopeStatusAt(m_session.nuclear, selected.GetZ(), selected.GetN()) == 0)
        return false;
    const Cproj& projectile = *setup.projectile;
    // The beam passes the line unreacted: a scan of it says nothing about fragment rates.
    if (TellIfTheBeamIsChosen(options, selected, projectile, "Error!",
                              "You have chosen the beam for the Brho scan!\nChoose a fragment of it.",
                              MB_OK | MB_ICONSTOP))
        return false;
    if (!CalculationCommands(m_session, m_steps).CheckMechanismAvailable(selected, selected))
        return false;

    // Every refusal lies above this line; from here the command runs through to its end.
    ScanCommandScope busy(m_window);
    const ScanRectangle box = ScanRectangleOf(record.area);
    // The area calculation of the background works on the rectangle.
    m_session.windows.previousArea = {WindowFlags::AreaCorner{box.Zmax, box.Nmax},
                                      WindowFlags::AreaCorner{box.Zmin, box.Nmin}};
    const int mechanism = options.option.Mechanism_Reaction;
    BrhoScanRequest request;
    request.brhoMin_Tm = record.brhoMin_Tm;
    request.brhoMax_Tm = record.brhoMax_Tm;
    // The number of points comes from the options, not from the record.
    request.points = options.values.TargetOptimization_NPforOptimalTargetPlot;
    request.background = record.area[ScanArea::kBackgroundRate] == 1;
    request.primaryBeam =
        PrimaryBeamAdded(box, projectile.GetZ(), projectile.GetN(), record.area[ScanArea::kBeamOutside]);
    request.fissionLike = fissionLikeMechanism(mechanism);
    request.allStatesShown = options.option.Display_ChargeState == 1 || abrasionFissionMechanism(mechanism);
    // Stored as a string before the scan, which may put the projectile into selected.
    const std::string name = selected.Name();

    m_window.OpenPlot(kCaption);

    // Declared outside the block, so that it outlives the scopes that restore the session.
    BrhoScanResult result;
    {
        KeptCalculations kept(m_session.calculation);   // back last, once the scan's points are cleared
        ScanRunScope running(m_window);
        SettingFragmentScope settingBack(setup, selected);
        ScopedRestore threshold(options.option.Display_threshold, 1e-20);
        // The evaporation code takes the fragment's Z as its last Z without asking.
        ScopedRestore ask(m_session.calculation.abrasionRange.callerMode, 0);
        // Read before the services run, while selected is still the scanned fragment.
        ScopedRestore lastZ(m_session.calculation.abrasionRange.lastZ, selected.GetZ());
        // The scan starts with the flag down, and an abort during it does not outlast the scope.
        ScopedRestore stop(m_session.calculation.StopFlag, false);
        std::unique_ptr<ScanServices> services = m_window.ReplacedServices();
        if (!services)
            services = MakeProgramBrhoScanServices(m_session, m_steps);

        const ScanHooks hooks = m_window.StartProgress(kCaption);
        m_steps.SetStatusText(StringPrintf(kStatusFormat, name.c_str()));
        result = BrhoScan(request, *services, hooks);
        m_steps.SetStatusText({});
        m_window.EndProgress();
        services.reset();   // the rigidities come back
        ClearCalculatedFragments(m_session.calculation);
    }
    // Called after the block, when the user's options and fragments are in place again.
    m_window.ShowScan(result, name, box, request.primaryBeam);

    // Without an optimum the batch command finds -777 here and must not take it for a rigidity.
    results.OptimalBrhoValue = result.optimum_Tm ? *result.optimum_Tm : kNoValue;
    if (const BLOCK_Cible* target = setup.line->TargetBlock()) {
        // Setting bit 0 makes the unit index odd: 0 becomes 1, 2 becomes 3, and 3 stays 3. Without
        // a target block the earlier value in results is left as it was.
        const Compound& material = target->Material();
        results.OptimalTargetValue = material.ThicknessInUnit(material.UnitIndex() | 1);
    }
    PlaySoundFile(options, "optimum.wav", 1);
    m_window.Finished();
    return true;
}

bool TellIfTheBeamIsChosen(const Options& options, const Creglage& selected, const Cproj& projectile,
                           const std::string& caption, const std::string& text, unsigned style)
{
    // Compares Z and N alone, so the projectile's nucleus in another charge state still counts as
    // the beam.
    if (selected.GetZ() != projectile.GetZ() || selected.GetN() != projectile.GetN())
        return false;
    PlaySoundFile(options, "monkey.wav", 1);
    Hooks().messageBox(caption, text, style);
    return true;
}

bool OpenScanLog(AtomicFile& log, const char* caption)
{
    std::error_code ignored;
    // The error code keeps this call from throwing; a directory that could not be made shows up as
    // a failed open just below, which is reported.
    std::filesystem::create_directories(log.target().parent_path(), ignored);
    if (log.open())
        return true;
    Hooks().messageBox(caption, "Error of file creation!", MB_OK | MB_ICONSTOP);
    return false;
}

} // namespace zefo
