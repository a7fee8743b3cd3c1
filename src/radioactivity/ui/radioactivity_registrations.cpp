#include "radioactivity/ui/radioactivity_registrations.h"

#include "beamline/selected_fragment.h"
#include "nucdata/Creglage.h"
#include "nucdata/Radiation.h"
#include "platform/ui/DialogRegistry.h"
#include "radioactivity/ui/TAlphaDecayDlg.h"
#include "radioactivity/ui/TClusterRADlg.h"
#include "radioactivity/ui/TProtonRADlg.h"
#include "radioactivity/ui/TProtonRadAboutDlg.h"
#include "radioactivity/ui/TRadCalcFileDlg.h"
#include "radioactivity/ui/TRadiationCalculatorDlg.h"
#include "radioactivity/ui/TRadiationSettingsDlg.h"
#include "radioactivity/ui/TSpontaneousDlg.h"
#include "radioactivity/ui/decay_plot_services.h"
#include "resultplots/decay_half_life_chains.h"
#include "session/Session.h"
#include "transport/CalculationState.h"
#include "views/nucleus_choice.h"

namespace zefo {

namespace {

// The nucleus a calculator opens on: the request's, else the current fragment.
Celement& nucleusOf(const DialogRequest& r)
{
    if (r.choice && r.choice->nucleus)
        return *r.choice->nucleus;
    return SelectedFragment(r.session.lineSetup);
}

template <class Calculator>
void registerCalculator(DialogRegistry& registry, const char* name)
{
    registry.Register(
        Calculator::kResource, name, DialogRegistry::Mode::Single,
        [](const DialogRequest& r) -> Dialog* { return new Calculator(r.parent, r.session, nucleusOf(r)); });
}

// A calculator whose "Plot" charts its family's half-lives, asking the plot type through the registry.
template <class Calculator>
void registerPlottingCalculator(DialogRegistry& registry, const char* name, DecayHalfLifeFamily family)
{
    registry.Register(Calculator::kResource, name, DialogRegistry::Mode::Single,
                      [&registry, family](const DialogRequest& r) -> Dialog* {
                          DecayCalculatorDlg::Services services;
                          services.plot =
                              DecayHalfLifePlotOf(r.session, family, PlotTypeAskerOf(registry, r.session));
                          return new Calculator(r.parent, r.session, nucleusOf(r), std::move(services));
                      });
}

} // namespace

void RegisterRadioactivityDialogs(DialogRegistry& registry)
{
    registerPlottingCalculator<TAlphaDecayDlg>(registry, "TAlphaDecayDlg", DecayHalfLifeFamily::Alpha);
    registerPlottingCalculator<TSpontaneousDlg>(registry, "TSpontaneousDlg",
                                                DecayHalfLifeFamily::SpontaneousFission);
    registerCalculator<TProtonRADlg>(registry, "TProtonRADlg");
    registerCalculator<TClusterRADlg>(registry, "TClusterRADlg");
    registry.Register(TProtonRadAboutDlg::kResource, "TProtonRadAboutDlg", DialogRegistry::Mode::Modal,
                      [](const DialogRequest& r) -> Dialog* { return new TProtonRadAboutDlg(r.parent); });
    registry.Register(TRadiationSettingsDlg::kResource, "TRadiationSettingsDlg", DialogRegistry::Mode::Modal,
                      [](const DialogRequest& r) -> Dialog* {
                          return new TRadiationSettingsDlg(r.parent, r.session.options);
                      });
    // Opened from the menu, the list dialog has no detector rates to save.
    registry.Register(TRadCalcFileDlg::kResource, "TRadCalcFileDlg", DialogRegistry::Mode::Modal,
                      [](const DialogRequest& r) -> Dialog* {
                          RadiationChains& chains = RadiationChainsOf(r.session.calculation);
                          return new TRadCalcFileDlg(r.parent, chains.chart.get(), nullptr, chains.list,
                                                     r.session.options.paths.userFolder + "files");
                      });
    registry.Register(TRadiationCalculatorDlg::kResource, "TRadiationCalculatorDlg", DialogRegistry::Mode::Single,
                      [](const DialogRequest& r) -> Dialog* {
                          return new TRadiationCalculatorDlg(r.parent, r.session, nucleusOf(r));
                      });
}

} // namespace zefo
