#pragma once
// The Friedman model of the parallel momentum width: which separation energy of the removed nucleons it
// uses (ground-state energies, surface excitation of the prefragment, or both), whether it takes the
// prefragment and the Coulomb correction. The settings are written as they change and the three energies
// and the width follow; Cancel puts the settings and the surface coefficient back, OK asks the parent
// (the fragmentation settings) to refresh with command 15485.
#include "dialogs/mechanism/FriedmanValues.h"
#include "dialogs/mechanism/ui/queued_refresh.h"
#include "platform/ui/Dialog.h"

namespace zefo {

class FragmentModelServices;
struct Options;

class TFriedmanDlg : public Dialog {
    Q_OBJECT
public:
    static constexpr int kResource = 11500;
    static constexpr int kRefreshParent = 15485;
    static constexpr int kOptionGroup = 8;
    static constexpr int kMakeDefault = 10519, kHelp = 9;

    // models: not owned; reaction: the fragment and the reaction it comes from.
    TFriedmanDlg(QWidget* parent, Options& options, const FragmentationReaction& reaction,
                 FragmentModelServices& models, int resource = kResource);

protected:
    void SetupWindow() override;
    void CmOk() override;
    void CmCancel() override;

private:
    void SurfaceChanged();
    void PrefragmentChanged();
    void CoulombChanged();
    void ModeChanged();
    void UpdateValues();

    Options& m_options;               // not owned
    FragmentationReaction m_reaction;
    FragmentModelServices& m_models;  // not owned
    FriedmanKept m_kept;
    bool m_ready = false;
    mechanism_ui::QueuedRefresh m_refresh;
};

} // namespace zefo
