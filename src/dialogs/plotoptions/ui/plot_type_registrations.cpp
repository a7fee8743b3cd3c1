/*
 * Ties the plot-type dialogs to the dialog registry through factories that run when a dialog is
 * opened, not when it is registered. Each factory gathers what its dialog needs from the session
 * of the request, so the dialog sees the state at that moment. The small builders above the
 * registrations collect the setup, the editable records and the callbacks that several dialogs
 * share. Some callbacks go back to the registry to open a further dialog, so the registry and the
 * session have to outlive the dialogs that hold them.
 */
#include "dialogs/plotoptions/ui/plot_type_registrations.h"

#include "beamline/BeamLine.h"
#include "beamline/line_in_force.h"
#include "dialogs/plotoptions/ui/TChannelCalibrationDlg.h"
#include "dialogs/plotoptions/ui/TFissionPlotDlg.h"
#include "dialogs/plotoptions/ui/TFusFissionPlotDlg.h"
#include "dialogs/plotoptions/ui/TFusFissionTKEPlotDlg.h"
#include "dialogs/plotoptions/ui/TFusionPlotDlg.h"
#include "dialogs/plotoptions/ui/TInputDataDlg.h"
#include "dialogs/plotoptions/ui/TOplotDlg.h"
#include "dialogs/plotoptions/ui/TPlotCS1Dlg.h"
#include "dialogs/plotoptions/ui/TPlotCS2DB_Dlg.h"
#include "dialogs/plotoptions/ui/TPlotCS2QgDlg.h"
#include "dialogs/plotoptions/ui/TPlotCS_SystematicsDlg.h"
#include "dialogs/plotoptions/ui/TPlotCS_VelocityConvolution_Dlg.h"
#include "dialogs/plotoptions/ui/TPlotCSnewDlg.h"
#include "dialogs/plotoptions/ui/TPlotCStransDlg.h"
#include "dialogs/plotoptions/ui/T_AF_PlotDlg.h"
#include "dialogs/plotoptions/ui/fusion_fission_setup.h"
#include "platform/ui/DialogRegistry.h"
#include "platform/ui/file_dialogs.h"
#include "session/Session.h"
#include "views/calculation_commands.h"
#include "views/nucleus_choice.h"

namespace zefo {

namespace {

// The registry is asked for these dialogs by number, so the values must agree with the numbers
// they are registered under.
constexpr int kChooseNucleusDlg = 1020;
constexpr int kFusionCalculatorDlg = 18200;

// The fusion set-ups reach the choose-nucleus dialog and the fusion calculator through the registry.
TFusionPlotDlg::Services fusionServices(DialogRegistry& registry, Session& session)
{
    // The callbacks keep references to the registry and the session, not copies; a dialog must not
    // call them after either is gone.
    TFusionPlotDlg::Services services;
    // The choice record lives on the stack of this call and points at the caller's residue. The
    // dialog reaches both through the request, so neither may be used once Open has returned.
    services.chooseResidue = [&registry, &session](QWidget* parent, Creglage& residue) {
        NucleusChoice choice;
        choice.nucleus = &residue;
        choice.caption = "Residue";
        choice.mode = 1;
        return registry.Open(kChooseNucleusDlg, DialogRequest{parent, session, 0, &choice});
    };
    // The result of Open is dropped: the caller learns nothing about how the calculator was
    // closed.
    services.openFusionCalculator = [&registry, &session](QWidget* parent) {
        registry.Open(kFusionCalculatorDlg, DialogRequest{parent, session, 0});
    };
    // An empty optional tells the dialog that no file was chosen, which keeps that case apart from
    // a chosen path. Only the path of the chosen file is passed on.
    services.saveAs = [](QWidget* parent, const FileDialogData& data) -> std::optional<std::string> {
        if (auto chosen = SaveFileDialog(parent, "Excitation function file", data))
            return chosen->path;
        return std::nullopt;
    };
    return services;
}

FusionFissionCalculation fusionFission(Session& session)
{
    // Binding the session here lets the dialogs start the calculation with just the energies and
    // the output record. The calculation runs when the dialog calls it, not while the dialog is
    // being built.
    return [&session](s_plot_energies& energies, FusionFissionQuantities& out) {
        return ComputeFusionFission(session, energies, out);
    };
}

} // namespace

PlotTypeSetup PlotTypeSetupOf(Session& session)
{
    PlotTypeSetup setup{session.options, session.lineSetup};
    // Both get() calls hand over plain pointers without ownership. They can be null, and they stay
    // valid only as long as the session keeps the same objects.
    setup.userCrossSections = session.nuclear.crossSectionFile.get();
    setup.fissileRegions = session.calculation.fissileRegion.get();
    setup.automaticPlot = session.windows.AutomaticPlotFlag;
    // The setup takes just the proton number of the selected fragment, read now; a later selection
    // needs a new setup.
    setup.selectedZ = SelectedFragment(session.lineSetup).GetZ();
    return setup;
}

PlotTypeRecords PlotTypeRecordsOf(Options& options)
{
    // The braces fill the record by position, so the order here must follow the declaration of
    // PlotTypeRecords. The energies go in by address, unlike the other four.
    return {options.plotChain, options.plotRange, options.plotTypeMemory, options.plotDimension, &options.plotEnergies};
}

FusionPlotRecords FusionPlotRecordsOf(Session& session)
{
    Options& o = session.options;
    // The selected fragment stands in as the residue, the same object that SelectedFragment gives
    // for the rest of the program's line setup. The order is again that of the record's
    // declaration.
    return {SelectedFragment(session.lineSetup), o.fusionPlot, o.values.Plot_NP_fusion_plot};
}

void RegisterPlotTypeDialogs(DialogRegistry& registry)
{
    using Mode = DialogRegistry::Mode;
    // The plot options of the result plots, with the TKE calibration of the line set-up; the calibration
    // dialogs opened on their own edit that calibration too.
    registry.Register(TOplotDlg::kResource, "TOplotDlg", Mode::Modal, [](const DialogRequest& r) -> Dialog* {
        // The beam line is looked up at opening time, so the dialog gets the one that is current
        // then. The calibration comes from the same line setup.
        LineSetup& setup = r.session.lineSetup;
        return new TOplotDlg(r.parent, r.session.options, CurrentBeamLine(setup), setup.energyCalibration);
    });
    registry.Register(TChannelCalibrationDlg::kResource, "TChannelCalibrationDlg", Mode::Modal,
                      [](const DialogRequest& r) -> Dialog* {
                          // This dialog and the input-data dialog below receive the very
                          // calibration member that the plot options dialog is given, so the three
                          // work on one set of values.
                          return new TChannelCalibrationDlg(r.parent, r.session.lineSetup.energyCalibration, "TKE");
                      });
    registry.Register(TInputDataDlg::kResource, "TInputDataDlg", Mode::Modal, [](const DialogRequest& r) -> Dialog* {
        return new TInputDataDlg(r.parent, r.session.lineSetup.energyCalibration);
    });
    registry.Register(TPlotCS1Dlg::kResource, "TPlotCS1Dlg", Mode::Modal, [](const DialogRequest& r) -> Dialog* {
        // The mechanism is fixed at 0 here and the request's argument is not looked at, in
        // contrast to the TPlotCSnewDlg registration that follows.
        return new TPlotCS1Dlg(r.parent, PlotTypeSetupOf(r.session), PlotTypeRecordsOf(r.session.options), 0,
                               TPlotCS1Dlg::kResource);
    });
    // The cross-section plot of a mechanism without a set-up of its own: the argument is the mechanism.
    registry.Register(TPlotCSnewDlg::kResource, "TPlotCSnewDlg", Mode::Modal, [](const DialogRequest& r) -> Dialog* {
        return new TPlotCSnewDlg(r.parent, PlotTypeSetupOf(r.session), PlotTypeRecordsOf(r.session.options),
                                 r.argument, TPlotCSnewDlg::kResource);
    });
    // This dialog is registered under kRegistryKey and not under a kResource; code that opens it
    // has to use the same constant.
    registry.Register(TPlotCStransDlg::kRegistryKey, "TPlotCStransDlg", Mode::Modal,
                      [](const DialogRequest& r) -> Dialog* {
                          return new TPlotCStransDlg(r.parent, PlotTypeSetupOf(r.session),
                                                     PlotTypeRecordsOf(r.session.options));
                      });
    // The characteristic of the fragment momentum distributions (convolution model) along chains.
    registry.Register(TPlotCS_VelocityConvolution_Dlg::kRegistryKey, "TPlotCS_VelocityConvolution_Dlg", Mode::Modal,
                      [](const DialogRequest& r) -> Dialog* {
                          return new TPlotCS_VelocityConvolution_Dlg(r.parent, PlotTypeSetupOf(r.session),
                                                                     PlotTypeRecordsOf(r.session.options));
                      });
    // The Q-value systematics: the command leaves its mode in the range record first.
    registry.Register(TPlotCS2QgDlg::kResource, "TPlotCS2QgDlg", Mode::Modal, [](const DialogRequest& r) -> Dialog* {
        return new TPlotCS2QgDlg(r.parent, PlotTypeSetupOf(r.session), PlotTypeRecordsOf(r.session.options));
    });
    registry.Register(TPlotCS_SystematicsDlg::kResource, "TPlotCS_SystematicsDlg", Mode::Modal,
                      [](const DialogRequest& r) -> Dialog* {
                          // The request's argument is passed through unchanged, so its meaning is
                          // settled between the command that opens the dialog and the dialog
                          // itself.
                          return new TPlotCS_SystematicsDlg(r.parent, PlotTypeSetupOf(r.session),
                                                            PlotTypeRecordsOf(r.session.options), r.argument);
                      });
    // The fusion set-ups, on the selected fragment as the residue.
    registry.Register(TFusionPlotDlg::kResource, "TFusionPlotDlg", Mode::Modal, [&registry](const DialogRequest& r) -> Dialog* {
        return new TFusionPlotDlg(r.parent, PlotTypeSetupOf(r.session), PlotTypeRecordsOf(r.session.options),
                                  FusionPlotRecordsOf(r.session), TFusionPlotDlg::kResource,
                                  fusionServices(registry, r.session));
    });
    registry.Register(TFusFissionPlotDlg::kResource, "TFusFissionPlotDlg", Mode::Modal,
                      [&registry](const DialogRequest& r) -> Dialog* {
                          // This set-up takes both sets of callbacks: the calculation for the
                          // fission quantities and the services for choosing a residue, opening
                          // the calculator and saving a file.
                          return new TFusFissionPlotDlg(r.parent, PlotTypeSetupOf(r.session),
                                                        PlotTypeRecordsOf(r.session.options),
                                                        FusionPlotRecordsOf(r.session), fusionFission(r.session),
                                                        fusionServices(registry, r.session));
                      });
    registry.Register(TFusFissionTKEPlotDlg::kResource, "TFusFissionTKEPlotDlg", Mode::Modal,
                      [](const DialogRequest& r) -> Dialog* {
                          // Only the calculation is needed here, without fusion records or
                          // services, so the factory captures nothing.
                          return new TFusFissionTKEPlotDlg(r.parent, PlotTypeSetupOf(r.session),
                                                           PlotTypeRecordsOf(r.session.options),
                                                           fusionFission(r.session));
                      });
    // The nuclear-data maps and chains: the argument is the data kind.
    registry.Register(TPlotCS2DB_Dlg::kResource, "TPlotCS2DB_Dlg", Mode::Modal, [](const DialogRequest& r) -> Dialog* {
        // Besides the usual setup and records this dialog takes the program's paths and a callback
        // for opening a file.
        return new TPlotCS2DB_Dlg(r.parent, PlotTypeSetupOf(r.session), PlotTypeRecordsOf(r.session.options),
                                  r.session.options.paths, r.argument, TPlotCS2DB_Dlg::kResource,
                                  [](QWidget* parent, const FileDialogData& data) -> std::optional<std::string> {
                                      // As with saving, an empty optional stands for no file
                                      // chosen.
                                      if (auto chosen = OpenFileDialog(parent, "Open", data))
                                          return chosen->path;
                                      return std::nullopt;
                                  });
    });
    // Coulomb fission and abrasion-fission: cross sections or fragment properties by template.
    for (const int resource : {TFissionPlotDlg::kCrossSectionResource, TFissionPlotDlg::kPropertyResource})
        registry.Register(resource, "TFissionPlotDlg", Mode::Modal, [resource](const DialogRequest& r) -> Dialog* {
            // The resource number is captured by value, since the loop variable is gone by the
            // time the factory runs. One dialog class thus serves two registry entries and learns
            // from the number which template to use.
            return new TFissionPlotDlg(r.parent, PlotTypeSetupOf(r.session), PlotTypeRecordsOf(r.session.options),
                                       resource);
        });
    // The same pattern as above: two entries, one class, each factory holding its own copy of the
    // number.
    for (const int resource : {T_AF_PlotDlg::kCrossSectionResource, T_AF_PlotDlg::kPropertyResource})
        registry.Register(resource, "T_AF_PlotDlg", Mode::Modal, [resource](const DialogRequest& r) -> Dialog* {
            return new T_AF_PlotDlg(r.parent, PlotTypeSetupOf(r.session), PlotTypeRecordsOf(r.session.options),
                                    resource);
        });
}

} // namespace zefo
