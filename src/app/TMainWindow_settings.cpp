// The experiment settings commands of the main window: the projectile, the target, the stripper behind it
// and the setting fragment, and the tunes of the spectrometer's rigidity blocks.
#include "app/TMainWindow.h"

#include "app/TFrame.h"
#include "base/missing_value.h"
#include "beamline/BLOCK_Cible.h"
#include "beamline/BLOCK_Stripper.h"
#include "beamline/BeamLine.h"
#include "beamline/CalcBlock.h"
#include "beamline/block_walkers.h"
#include "beamline/line_charge_states.h"
#include "beamline/line_in_force.h"
#include "nucdata/Cproj.h"
#include "nucdata/Creglage.h"
#include "nucdata/distrFour.h"
#include "options/options_in_force.h"
#include "platform/ui/window_commands.h"
#include "platform/user_hooks.h"
#include "session/Session.h"
#include "session/global_state.h"
#include "transport/Ccalc.h"
#include "transport/FragmentTransport.h"
#include "transport/reference_momenta.h"
#include "transport/transport_in_force.h"
#include "views/calculation_commands.h"
#include "views/main_window_commands.h"
#include "views/nucleus_choice.h"
#include "views/tuned_line_text.h"
#include "views/ui/TShowSetup.h"

namespace zefo {

namespace {

constexpr const char* kAngleCaption = "See menu 'Options->Preferences'";
constexpr int kFissionNoCrossSection = -780;   // the reaction steps found a cross section of 0
constexpr const char* kSlitTuneCaption = "Tuning at middle of slits";

// Whether the target dialog is the one that also sets the target's main element: every reaction that
// fuses or fissions on it, and fragmentation with the cross sections of the abrasion-ablation model.
bool usesMainElementDialog(const s_option& o)
{
    const int mechanism = o.Mechanism_Reaction;
    return (mechanism >= 1 && mechanism <= 6) || (mechanism == 0 && o.Mechanism_CrossSection == 0);
}

// With the layers coupled ([Display] AngleTargetStripper 1), the follower takes the leader's tilt. True
// when the follower's tilt changed.
bool coupleAngles(const s_option& o, const Compound& leader, Compound& follower)
{
    if (o.Display_AngleTargetStripper != 1 || leader.GetAngle() == follower.GetAngle())
        return false;
    follower.SetAngle(leader.GetAngle());
    return true;
}

// The charge-state factor of a matter block counts in its results and came out 0: the line asks for a
// charge state that the layer does not give.
bool noChargeStateBehind(const CalcBlock* columns, const BLOCK_Compound* block)
{
    if (!columns || !block || block->GetFirstColumn() < 0)
        return false;
    const int column = block->GetFirstColumn() + BLOCK_Compound::kChargeStateColumn;
    if (column >= columns->GetCount())
        return false;
    return columns->GetState(column) == CalcBlock::kApplies && block->GetChargeStateFactor() == 0.0;
}

} // namespace

void TMainWindow::CmProjectile()
{
    LineSetup& setup = m_session.lineSetup;
    if (!setup.projectile)
        return;
    Cproj edited(*setup.projectile);
    for (;;) {
        NucleusChoice choice;
        choice.record = &edited;
        choice.mode = 1;
        const int result = m_dialogs.Open(kBeamDialog, DialogRequest{this, m_session, 1, &choice});
        if (result == IDOK)
            break;
        if (choice.answer != NucleusChoice::kPickOnChart)
            return;   // the copy is dropped
        if (PickOnChart() == 1)
            edited.AssignNucleus(SelectedFragment(setup));
    }
    *setup.projectile = edited;
    SelectedFragment(setup).AssignFullyStripped(*setup.projectile);
    SynchroniseState();
}

void TMainWindow::CmTarget()
{
    BeamLine* line = m_session.lineSetup.line.get();
    if (!line || !line->TargetBlock())
        return;
    const s_option& o = m_session.options.option;
    BLOCK_Cible& target = *line->TargetBlock();
    const bool mainElement = usesMainElementDialog(o);
    m_session.lineSetup.MaterialDialogConfirmedFlag = false;
    const int result = m_dialogs.Open(mainElement ? kTargetFusionDialog : kTargetDialog,
                                      DialogRequest{this, m_session, 0, nullptr, &target});
    const bool confirmed = result == IDOK;
    if (confirmed) {
        m_session.lineSetup.MaterialDialogConfirmedFlag = true;
        if (mainElement)
            target.Material().MoveMainIngredientFirst();
        if (m_setupPanel)
            m_setupPanel->targetChanged = true;
    }
    BLOCK_Stripper* stripper = line->StripperBlock();
    const bool coupled = stripper && coupleAngles(o, target.Material(), stripper->Material());
    // The stripper's new tilt changes the line as much as the target's does: both go into the state.
    if (confirmed || coupled)
        SynchroniseState();
    if (coupled && stripper->IsEnabled())
        MessageBox(kAngleCaption, "Angle of stripper has been changed!", MB_ICONINFORMATION);
}

void TMainWindow::CmStripper()
{
    BeamLine* line = m_session.lineSetup.line.get();
    if (!line || !line->StripperBlock())
        return;
    BLOCK_Stripper& stripper = *line->StripperBlock();
    m_session.lineSetup.MaterialDialogConfirmedFlag = false;
    const int result = m_dialogs.Open(kStripperDialog, DialogRequest{this, m_session, 0, nullptr, &stripper});
    if (result == IDOK) {
        m_session.lineSetup.MaterialDialogConfirmedFlag = true;
        SendCommand(this, kCmClearRates);
        RefreshScheme();
    }
    BLOCK_Cible* target = line->TargetBlock();
    if (target && coupleAngles(m_session.options.option, stripper.Material(), target->Material())) {
        // A new target tilt changes the target thickness along the beam: the state follows it.
        SynchroniseState();
        MessageBox(kAngleCaption, "Angle of target has been changed!", MB_ICONINFORMATION);
    }
}

void TMainWindow::CmSettingFragment()
{
    LineSetup& setup = m_session.lineSetup;
    if (!setup.settingFragment)
        return;
    Creglage& selected = SelectedFragment(setup);
    const Creglage kept(selected);
    selected.Assign(*setup.settingFragment);
    const int mechanism = m_session.options.option.Mechanism_Reaction;
    if (ChooseNucleusWithChargeStates(mechanism == 1 ? "Setting residual" : "Setting Fragment") != 1) {
        selected.AssignFullyStripped(kept);
        return;
    }
    Creglage& setting = *setup.settingFragment;
    setting.Assign(selected);
    setting.SetBeamFlag(mechanism == 0 && setup.projectile && setting.SameNucleus(*setup.projectile));
    ApplyChargeStatesToBlocks(m_session.options, CurrentBeamLine(setup));
    SynchroniseState();
}

void TMainWindow::TuneOnBeamAxis()
{
    tuneSucceeded = false;
    const int result = UpdateReferenceMomenta(CalculationContextOf(m_session));
    if (result <= kMissingValue) {
        MessageBox("Error!",
                   result == kFissionNoCrossSection ? "Fission:\nIsotope cross section is equal to 0!"
                                                    : "Fission:\nIt is impossible to produce this isotope!",
                   MB_ICONSTOP);
        return;
    }
    BeamLine* line = m_session.lineSetup.line.get();
    if (line) {
        bool shown = false;
        if (line->FirstRigidityBlock(true) && line->FirstBlockRigidity() <= 0.0) {
            const CalcBlock* columns = m_session.lineSetup.calcBlock.get();
            const bool chargeStates = m_session.options.option.Display_ChargeState == 1;
            std::string text;
            if (chargeStates && noChargeStateBehind(columns, line->TargetBlock())) {
                text = "No set charge state\n\rafter the target!";
            } else if (chargeStates && noChargeStateBehind(columns, line->StripperBlock())) {
                text = "No set charge state\n\rafter the stripper!";
            } else {
                PlaySoundFile("brho1.wav", 1);
                text = "1st Optical Block Brho=0Tm\n\rProbably the target is too thick";
            }
            MessageBox("Error!", text, MB_ICONSTOP);
            shown = true;
        }
        if (!shown && line->SecondRigidityBlock(true) && line->SecondBlockRigidity() <= 0.0) {
            PlaySoundFile("brho2.wav", 1);
            MessageBox("Error!", "2nd Optical Block Brho=0Tm\n\rProbably the wedge is too thick", MB_ICONSTOP);
        }
    }
    RefreshViews();
    // The tune changes no window the user is looking at but the set-up panel's numbers: say what it set.
    if (TFrame* f = frame(); f && line && m_session.lineSetup.settingFragment)
        f->SetStatusText(TunedLineText(*line, *m_session.lineSetup.settingFragment).c_str());
    tuneSucceeded = true;
}

void TMainWindow::TuneAtSlitMiddle()
{
    TuneOnBeamAxis();
    LineSetup& setup = m_session.lineSetup;
    BeamLine* line = setup.line.get();
    if (!tuneSucceeded || !line || !setup.settingFragment)
        return;
    const CalculationContext context = CalculationContextOf(m_session);
    Ccalc working(context, *setup.settingFragment);
    const int blocks = line->CountRigidityBlocks(true);
    Hooks().progressStart(kSlitTuneCaption);
    int k = 0;
    const BLOCK* stoppedAt = nullptr;
    for (BLOCK* block = NextRigidityBlock(line->StripperAsBlock(), true); block && blocks > 0;
         block = NextRigidityBlock(NextEnabledBlock(block), true), ++k) {
        Hooks().progressSetPercent(k * 100 / blocks);
        if (CheckEscapeBreak()) {
            stoppedAt = block;
            break;
        }
        // A trial run that stops at this block leaves the fragment's distributions in it. The run's
        // answer cannot tell whether the fragment got there (a trial run answers the restored fragment's
        // transmission): the stop set is filled only when it did. A block the fragment does not reach keeps
        // its setting on the axis: there is no distribution in it to centre.
        distrFour stop(distrFour::kCoordinateCount, 0);
        stop.SetBlock(block);
        TransportFragment(context, working, nullptr, &stop, k, 0, 1);
        if (stop.Spectrum(distrFour::kIntensity).MaxValue() > 0.0)
            TuneBlockToSlitCentre(context, *block);
    }
    Hooks().progressStop();
    RefreshViews();
    // The tune on the axis said where it put the fragment; this one puts it elsewhere, as far as it went.
    if (TFrame* f = frame()) {
        std::string where = kTunedAtSlitMiddle;
        if (stoppedAt)
            where += std::string(" (stopped at \"") + stoppedAt->GetName() +
                     "\": it and those behind it on the beam axis)";
        f->SetStatusText(TunedLineText(*line, *setup.settingFragment, where).c_str());
    }
}

void TMainWindow::TuneForPrimaryBeam()
{
    LineSetup& setup = m_session.lineSetup;
    if (!setup.settingFragment || !setup.projectile)
        return;
    Creglage& setting = *setup.settingFragment;
    setting.AssignFullyStripped(*setup.projectile);
    setting.SetChargeStatesFromOptions();
    setting.SetBeamFlag(true);
    SynchroniseState();
    TuneOnBeamAxis();
}

} // namespace zefo
