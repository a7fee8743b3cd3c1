#include "dialogs/mechanism/ui/mechanism_registrations.h"

#include "beamline/BLOCK_Cible.h"
#include "beamline/BeamLine.h"
#include "beamline/LineSetup.h"
#include "dialogs/mechanism/ui/TApfAutoDlg.h"
#include "dialogs/mechanism/ui/TApfDlg.h"
#include "dialogs/mechanism/ui/TApfExDlg.h"
#include "dialogs/mechanism/ui/mechanism_plot_windows.h"
#include "nucdata/C_fusion_compound.h"
#include "nucdata/Cproj.h"
#include "nucdata/Creglage.h"
#include "nucdata/ReactionPartners.h"
#include "platform/ui/DialogRegistry.h"
#include "reactions/epax/EPAX.h"
#include "reactions/prefragment/Fireball.h"
#include "session/Session.h"
#include "session/global_state.h"
#include "transport/CalculationState.h"
#include "views/calculation_commands.h"
#include "views/main_window_commands.h"
#include "views/nucleus_choice.h"

#include <string>

namespace zefo {

namespace {

constexpr int kChooseIsotope = 1020;   // TCNSDlg

// "projectile + target", as the reaction shows above the dialogs' panels.
std::string reactionText(const LineSetup& setup)
{
    const BLOCK_Cible* target = setup.line ? setup.line->TargetBlock() : nullptr;
    return (setup.projectile ? setup.projectile->Name(0) : std::string()) + " + " +
           (target ? target->Material().FormulaText(-1) : std::string());
}

Fireball* fireball(Session& session, int which)
{
    if (!session.calculation.fireballs[static_cast<std::size_t>(which)])
        CreateFireballObjects(session);
    return session.calculation.fireballs[static_cast<std::size_t>(which)].get();
}

// What the request opens the dialog on: the caller's nucleus, mode and answer, or the current fragment in
// the request's mode.
struct Opening {
    Celement* nucleus;
    int mode;
    int* answer;
};
Opening openingOf(const DialogRequest& r)
{
    if (r.choice && r.choice->nucleus)
        return {r.choice->nucleus, r.choice->mode, &r.choice->answer};
    return {&SelectedFragment(r.session.lineSetup), r.argument, nullptr};
}

// The fission barrier dialog of the evaporation settings: on the fusion compound nucleus for fusion
// residues, else on the projectile.
int runFissionBarrier(DialogRegistry& registry, Session& session, QWidget* parent)
{
    return RunFissionBarrierDialog(registry, session, parent, session.options.option.Mechanism_Reaction == 1);
}

// "Choose isotope" on the current fragment, then the plot window on the chosen nucleus (the current
// fragment after OK).
void choosePlotNucleus(DialogRegistry& registry, Session& session, QWidget* parent,
                       TGraph* (*plot)(QWidget*, Session&, const Celement&))
{
    NucleusChoice choice;
    choice.nucleus = &SelectedFragment(session.lineSetup);
    choice.caption = "Choose isotope";
    choice.mode = 10;
    if (registry.Open(kChooseIsotope, {parent, session, 10, &choice}) != IDOK)
        return;
    plot(parent, session, *choice.nucleus);
}

TApfExDlg::Services excitationServices(Session& session)
{
    TApfExDlg::Services s;
    s.userFireball = fireball(session, 0);
    s.partners = [&session] { return ReactionPartnersOf(session.nuclear); };
    s.reactionText = reactionText(session.lineSetup);
    s.plot = [&session](QWidget* parent, const Celement& nucleus, const ExcitationWorkingValues& working) {
        ShowExcitationEnergyWindow(parent, session, nucleus, working);
    };
    return s;
}

TApfDlg::Services evaporationServices(DialogRegistry& registry, Session& session)
{
    TApfDlg::Services s;
    s.fixedFireball = fireball(session, 1);
    s.partners = [&session] { return ReactionPartnersOf(session.nuclear); };
    s.crossSection = [&session](int Z, int A) {
        return EPAX(CrossSectionFlagsReading(session.options, session.nuclear))
            .CrossSection(Z, A, EPAX::kEpax215, false);
    };
    s.reactionText = reactionText(session.lineSetup);
    s.excitation = [&session](QWidget* parent, Celement& nucleus) {
        TApfExDlg dialog(parent, session.options, session.lineSetup, nucleus, 10, nullptr,
                         excitationServices(session));
        return dialog.Execute();
    };
    s.fissionBarrier = [&registry, &session](QWidget* parent) { return runFissionBarrier(registry, session, parent); };
    s.levelDensityPlots = [&registry, &session](QWidget* parent) {
        choosePlotNucleus(registry, session, parent, &ShowLevelDensityWindow);
    };
    s.widthPlots = [&registry, &session](QWidget* parent) {
        choosePlotNucleus(registry, session, parent, &ShowDecayWidthWindow);
    };
    return s;
}

} // namespace

// The fission barrier dialog works on the second fragment record: a fully stripped copy of the fusion
// compound nucleus (with compound set), else of the projectile, for as long as it runs. That record is also
// the user's current fragment, which is given back afterwards; the setting fragment is never touched.
int RunFissionBarrierDialog(DialogRegistry& registry, Session& session, QWidget* parent, bool compound)
{
    LineSetup& setup = session.lineSetup;
    const Celement* nucleus = compound && setup.fusion ? static_cast<const Celement*>(setup.fusion.get())
                                                       : setup.projectile.get();
    Creglage& second = SelectedFragment(setup);
    const Creglage kept = second;
    if (nucleus)
        second.AssignFullyStripped(*nucleus);
    const int answer = registry.Open(TApfDlg::kFissionBarrierDialog, {parent, session, 10});
    second.Assign(kept);
    return answer;
}

void RegisterMechanismSettingsDialogs(DialogRegistry& registry)
{
    for (const int resource : {TApfDlg::kResourcePrefragment, TApfDlg::kResourceEvaporation})
        registry.Register(resource, "TApfDlg", DialogRegistry::Mode::Modal,
                          [&registry, resource](const DialogRequest& r) -> Dialog* {
                              const Opening o = openingOf(r);
                              return new TApfDlg(r.parent, r.session.options, r.session.lineSetup, *o.nucleus,
                                                 o.mode, o.answer, resource == TApfDlg::kResourceEvaporation,
                                                 evaporationServices(registry, r.session));
                          });
    registry.Register(TApfExDlg::kResource, "TApfExDlg", DialogRegistry::Mode::Modal,
                      [](const DialogRequest& r) -> Dialog* {
                          const Opening o = openingOf(r);
                          return new TApfExDlg(r.parent, r.session.options, r.session.lineSetup, *o.nucleus,
                                               o.mode, o.answer, excitationServices(r.session));
                      });
    // The AUTO-mode settings on their own: dR for the mass number given as the argument, else for the
    // current fragment's.
    registry.Register(TApfAutoDlg::kResource, "TApfAutoDlg", DialogRegistry::Mode::Modal,
                      [](const DialogRequest& r) -> Dialog* {
                          const double Ax = r.argument > 0 ? r.argument : SelectedFragment(r.session.lineSetup).GetA();
                          return new TApfAutoDlg(r.parent, r.session.options, Ax);
                      });
}

} // namespace zefo
