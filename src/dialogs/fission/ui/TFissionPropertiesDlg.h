#pragma once
// "Fission properties": the [Fission] settings of the fission-fragment model shared by Coulomb fission,
// abrasion-fission and fusion-fission (dialogs/fission/FissionPropertiesEditor.h decides what is stored):
// the two shell channels with two presets, stored while typing and put back by Cancel; the odd-even and
// post-scission switches, the excitation (TXE) method with its f, the width of the fragment excitation and
// the angular distribution, stored by OK. A refused shell value or f keeps the dialog open with its box.
// When OK changed a setting that changes the fragments, and after the suppression values were accepted,
// the opener gets 26203 and then 26208 (commands it does not answer go on up to the main window).
#include "dialogs/fission/FissionPropertiesEditor.h"
#include "platform/ui/Dialog.h"

#include <functional>

namespace zefo {

struct Options;

class TFissionPropertiesDlg : public Dialog {
    Q_OBJECT
public:
    static constexpr int kResource = 3300;
    static constexpr int kOddEven = 3352, kPostScission = 3353;
    static constexpr int kShellN0 = 3390, kShellN1 = 3391, kShellDU0 = 3393, kShellDU1 = 3394,
                         kShellC0 = 3396, kShellC1 = 3397;
    static constexpr int kTXEGroup = 3475, kTXEDissipated = 3476, kTXEQValue = 3477, kF = 3479, kSigma = 3851;
    static constexpr int kShapeGroup = 3310, kIsotropic = 3311, kAnisotropic = 3312;
    static constexpr int kCutGroup = 3315, kCutNone = 3316, kCutMatrix = 3317, kCutAll = 3318;
    static constexpr int kSuppression = 3384, kPotentialPlot = 3398, kPreset1 = 3399, kPreset2 = 3400;
    static constexpr int kMakeDefault = 10519, kHelp = 9;

    struct Services {
        // The potential energy at the fission barrier with the [Fission] shells, in a plot window of parent.
        std::function<void(QWidget* parent)> potentialEnergyPlot;
    };

    // options: edited in place (not owned).
    TFissionPropertiesDlg(QWidget* parent, Options& options, Services services = {},
                          int resourceId = kResource);

protected:
    void SetupWindow() override;
    void CmOk() override;
    void CmCancel() override;

private:
    void buildControls();
    void EvExcitationMethod();
    void EvShellCellChange();
    void showShellCells(const FissionPropertiesEditor::ShellCells& cells);
    void putPreset(int which);
    void CmCrossSectionSuppression();
    void NotifyParent();

    Options& m_options;   // not owned
    Services m_services;
    FissionPropertiesEditor m_editor;
    bool m_ready = false;
};

} // namespace zefo
