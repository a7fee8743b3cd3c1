#include "app/dialog_registrations.h"
#include "dialogs/montecarlo/ui/montecarlo_dialog_registrations.h"
#include "app/isotope_information_window.h"
#include "beamline/line_in_force.h"
#include "calculators/ui/gamma_pocket_mean_registrations.h"

#include "platform/ui/DialogRegistry.h"
#include "beamline/BLOCK_Cible.h"
#include "beamline/BeamLine.h"
#include "beamline/LineSetup.h"
#include "beamline/reaction_blocks.h"
#include "dialogs/beamline/ui/beam_target_registrations.h"
#include "dialogs/beamline/ui/block_dialog_registrations.h"
#include "dialogs/beamline/ui/line_editor_registrations.h"
#include "dialogs/fission/ui/fission_registrations.h"
#include "dialogs/beamline/ui/matrix_dialog_registrations.h"
#include "dialogs/materials/ui/material_dialog_registrations.h"
#include "dialogs/materials/ui/wedge_dialog_registrations.h"
#include "dialogs/mechanism/ui/fragmentation_registrations.h"
#include "dialogs/mechanism/ui/fusion_registration.h"
#include "dialogs/mechanism/ui/mechanism_dialog_registration.h"
#include "dialogs/mechanism/ui/mechanism_registrations.h"
#include "dialogs/optics/ui/drift_dialog_registrations.h"
#include "dialogs/optics/ui/optics_dialog_registrations.h"
#include "dialogs/optics/ui/rotation_fit_delay_registrations.h"
#include "app/rf_separator_dialogs.h"
#include "dialogs/plotoptions/ui/plot_type_registrations.h"
#include "dialogs/secondary/ui/secondary_dialog_registrations.h"
#include "calculators/ui/ionmass_fusion_registrations.h"
#include "calculators/ui/physcalc_registrations.h"
#include "radioactivity/ui/isotope_status_registrations.h"
#include "radioactivity/ui/radioactivity_registrations.h"
#include "calculators/ui/evaporation_registration.h"
#include "calculators/ui/pickup_registrations.h"
#include "calculators/ui/range_registrations.h"
#include "transport/transport_in_force.h"
#include "views/ui/comments_registration.h"
#include "calculators/ui/TMonitorDlg_registrations.h"
#include "calculators/ui/range_goodies_registrations.h"
#include "utilities/ui/utility_registrations.h"
#include "utilities/ui/sec_target_registration.h"
#include "resultplots/ui/batch_datafit_registrations.h"
#include "analysis/ui/moter_registrations.h"
#include "analysis/ui/peak_search_registrations.h"
#include "nucdata/Cproj.h"
#include "reactions/epax/EPAX.h"
#include "transport/CalculatedFragmentStore.h"
#include "transport/CalculationState.h"
#include "transport/Ccalc.h"
#include "transport/cross_section_branch_context.h"
#include "transport/fragment_values.h"
#include "transport/kinematics_matrix_fill.h"
#include "platform/DBF.h"
#include "platform/user_hooks.h"
#include "resultplots/half_life_chart.h"
#include "resultplots/ui/result_plot_dialog_registrations.h"
#include "selection/ui/selection_dialog_registrations.h"
#include "settings/ui/settings_dialog_registrations.h"
#include "selection/ui/TCNSDlg.h"
#include "reactions/secondary/Base_SR.h"
#include "reactions/secondary/SecondaryReactionStores.h"
#include "reactions/secondary/secondary_reactions.h"
#include "session/Session.h"
#include "session/global_state.h"
#include "transport/secondary_reaction_run_context.h"
#include "views/calculation_commands.h"
#include "views/main_window_commands.h"
#include "views/nucleus_choice.h"

#include <any>
#include <optional>
#include <memory>
#include <array>
#include <string>
#include <utility>
#include <vector>

namespace zefo {

// The dialogs of this build, one registration each (see DialogRegistry.h). The main window's commands,
// its start and the other windows open them by resource; a resource without a registration tells the user
// that this build does not have it.
void RegisterProgramDialogs(DialogRegistry& registry)
{
    RegisterSettingsDialogs(registry);   // the new-version check, the preferences (settings/ui)
    // The choose-nucleus dialogs, the questions before the scans, the charge-state and database dialogs
    // (selection/ui).
    RegisterSelectionDialogs(registry);
    RegisterResultPlotDialogs(registry);   // the questions of the result plots (resultplots/ui)

    // The secondary reactions in thick targets and fragment production in materials (dialogs/secondary/ui).
    RegisterSecondaryDialogs(registry);

    // The plot-type dialogs of the plots over many nuclei (dialogs/plotoptions/ui).
    RegisterPlotTypeDialogs(registry);

    // The ion-mass, reaction-characteristics and fusion calculators (calculators/ui).
    RegisterIonMassAndFusionDialogs(registry);
    RegisterPhysicalCalculator(registry);   // 1031 the physical calculator (calculators/ui)

    // The material-layer dialogs and the element chooser (dialogs/materials/ui).
    RegisterMaterialDialogs(registry);

    // The prefragment, evaporation, excitation-energy and AUTO-mode settings (dialogs/mechanism/ui).
    RegisterMechanismSettingsDialogs(registry);
    RegisterFragmentationDialogs(registry);   // fragmentation, convolution, Friedman (dialogs/mechanism/ui)
    RegisterFusionMechanismDialog(registry);   // 11581, fusion-evaporation and fusion-fission
    RegisterProductionMechanismDialogs(registry);   // 1015 production mechanism, 11580 charge-state cutoffs
    RegisterFissionDialogs(registry);   // 6800 suppression values, 3300 fission properties, 3301 Coulomb fission

    // The beam, target, stripper and absorbed-dose dialogs (dialogs/beamline/ui, dialogs/materials/ui).
    RegisterBeamAndTargetDialogs(registry);
    RegisterRadioactivityDialogs(registry);   // the decay calculators (radioactivity/ui)
    RegisterIsotopeStatusDialogs(registry);   // 1016 isotope status, 1064 decay analysis, 1065 branching ratios
    RegisterUtilityDialogs(registry);         // the radiation-length calculator (utilities/ui)
    RegisterMoterPlotDialog(registry);        // 774 the ray-tracer results (analysis/ui)
    RegisterPeakSearchDialog(registry);       // 16001 the peak search of spectra (analysis/ui)
    RegisterPickupDialogs(registry);          // nucleon pick-up and the evaporation input list (calculators/ui)
    RegisterEvaporationCalculatorDialog(registry);   // 22000 the evaporation calculator (calculators/ui)
    RegisterGammaPocketAndMeanDialogs(registry);   // gamma detector, pocket and error-of-mean calculators
    RegisterRangeDialogs(registry);   // 11460 and 21460, the range questions of runs over many nuclei
    RegisterCommentDialogs(registry);   // 1011 and 1012, the comments dialog (views/ui)
    RegisterKinematicsCalculatorDialogs(registry);   // 8900 kinematics calculator, 3901 LAB/CM reaction set-up
    RegisterRangeOptimizerAndGoodies(registry);   // 11420 range optimiser, 1018 energy-loss and range utilities
    RegisterSecTargetStatistics(registry);   // 8752 statistics of fragment production in material (utilities/ui)
    RegisterBatchAndDataFitDialogs(registry);   // 11053 batch rate run, 11052 user cross-section analysis

    // The dialogs of one block: acceptances and slits with their editors, general settings, the matter
    // blocks and the detector calibration (dialogs/beamline/ui, dialogs/materials/ui).
    RegisterBlockDialogs(registry);
    RegisterLineEditorDialogs(registry);   // 29548 line editor, 29551 array operations, 29549 charge states
    // The matrix calculator, the optical matrix views and editors and a block's calibration file.
    RegisterMatrixDialogs(registry);
    RegisterWedgeDialogs(registry);   // 11033 the wedge, 16399 its angle, 16397 and 16396 its profiles

    // The dipoles, the gas-filled separator, the electrostatic dipole, the Wien filter, the buncher, the
    // solenoid and the ideal-magnet and dipole-transport matrices (dialogs/optics/ui).
    RegisterOpticsDialogs(registry);
    RegisterDriftDialogs(registry);   // the drift block with its multipole and e-quadrupole settings
    // The rotation, axis-shift, fitting-constraint and delay blocks, and the delay block's efficiency file.
    RegisterRotationFitDelayDialogs(registry);
    RegisterRfSeparatorDialogs(registry, [&registry](Session& s) { return BlockDialogOpenerOf(registry, s); });

    // The Monte Carlo dialogs (dialogs/montecarlo/ui); the "Distribution" result of the transmission dialog
    // opens the information window of the current fragment.
    RegisterMonteCarloDialogs(registry, [&registry](QWidget* parent, Session& session, const Celement& nucleus) {
        OpenIsotopeInformation(parent, session, registry, nucleus, 1);
    });
}

} // namespace zefo
