#pragma once
// "Coulomb Fission": the settings of fission after electromagnetic excitation of the projectile in the
// target (production mechanism 3) and the launch point of its plots and sub-dialogs
// (dialogs/fission/CoulombFissionEditor.h decides what is stored):
// - the de-excitation function (radios 3355-3357; 3356 "3 points" is never offered) with the manual
//   excitation energy and cross section, stored by OK; a mode change sends the opener 26203 then 26208;
// - the normalisation of the fission-fragment plots, stored at the click (Cancel keeps it);
// - the electromagnetic-excitation and fission cross-section plots, with this dialog as parent;
// - the fission properties (3300) and the evaporation settings (22001, mode 10), whose OK also tells the
//   opener, and the choice of the fragment excitation-function plot (11302) before that plot.
#include "dialogs/fission/CoulombFissionEditor.h"
#include "platform/ui/Dialog.h"

#include <functional>

namespace zefo {

struct Options;

class TMechanismCoulombFissionDlg : public Dialog {
    Q_OBJECT
public:
    static constexpr int kResource = 3301;
    static constexpr int kModeGroup = 3354, kModeAverage = 3355, kModeThreePoints = 3356, kModeManual = 3357;
    static constexpr int kExcitation = 3358, kCrossSection = 3359;
    static constexpr int kNormalizationGroup = 3331, kNormalizationConstant = 3332,
                         kNormalizationChannel = 3333;
    static constexpr int kMakeDefault = 10519, kHelp = 9;
    static constexpr int kFissionProperties = 3385, kEvaporationSettings = 16784;
    static constexpr int kEMExcitationPlot = 3320, kEMCrossSectionVsEnergy = 3324, kFissionCSSummary = 3321,
                         kFissionCSPartial = 3322, kFragmentExcitationFunction = 3323;
    // The dialogs this one opens.
    static constexpr int kFissionPropertiesDialog = 3300, kEvaporationDialog = 22001, kEvaporationMode = 10,
                         kExcitationPlotChoiceDialog = 11302;
    static constexpr const char* kHelpDocument = "7_1/zefo++_7_1.pdf";

    struct Services {
        std::function<void(QWidget* parent)> emExcitationPlot;          // at the beam energy
        std::function<void(QWidget* parent)> emCrossSectionsVsEnergy;   // against the beam energy
        std::function<void(QWidget* parent, int mode)> fissionCrossSections;   // 0 summary, 1 partial
        // The fragment excitation functions with the choice of the calculator memory.
        std::function<void(QWidget* parent, int curveMode, int isotopeCount)> excitationFunctions;
        // Opens a dialog by resource modally with parent and argument; its answer (IDOK, IDCANCEL, ...).
        std::function<int(QWidget* parent, int resource, int argument)> openDialog;
    };

    // options: edited in place, with its calculator memory (not owned).
    TMechanismCoulombFissionDlg(QWidget* parent, Options& options, Services services = {},
                                int resourceId = kResource);

protected:
    void SetupWindow() override;
    void CmOk() override;

private:
    void buildControls();
    void EvDeexcitationMode();
    void EvNormalization();
    void CmFissionProperties();
    void CmEvaporationSettings();
    void CmFragmentExcitationFunction();
    int openDialog(int resource, int argument);
    void NotifyParent();

    Options& m_options;   // not owned
    Services m_services;
    CoulombFissionEditor m_editor;
    bool m_ready = false;
};

} // namespace zefo
