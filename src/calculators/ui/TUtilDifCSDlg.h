#pragma once
// "Two-body reactions : Differential Cross Section, Converter LAB <-> CM": fixes the reaction A + B ->
// C* + D* before the converter works on it. It shows the four participants with their mass excesses, the
// beam energy and the Q value (calculators/DifCSReactionSetup.h), lets the user change beam, target and
// fragment and the products' excitation energies, and on OK loads the four particles into the caller's
// reaction. Quit leaves the reaction as it was.
//
// Modal. Choosing a target, a fragment or a beam changes the program's current fragment, as the
// choose-nucleus and beam dialogs report their choice there.
#include "calculators/DifCSReactionSetup.h"
#include "platform/ui/Dialog.h"

namespace zefo {

class DialogRegistry;
class ReactionCinematiqueDistribution;
class Session;

class TUtilDifCSDlg : public Dialog {
    Q_OBJECT
public:
    static constexpr int kResource = DifCSReactionSetup::kResource;

    // reaction: the caller's, written on OK only (not owned).
    TUtilDifCSDlg(QWidget* parent, Session& session, DialogRegistry& registry, ReactionCinematiqueDistribution& reaction,
                  int resourceId = kResource);
    ~TUtilDifCSDlg() override;

    const DifCSReactionSetup& model() const { return m_model; }

    void CmBeam();
    void CmTarget();
    void CmFragment();

    // Runs the dialog modally; a pick on the chart for the beam (which hides the dialog and so ends the
    // modal loop) does not end it.
    int exec() override;
    void done(int code) override;

protected:
    void SetupWindow() override;
    void CmOk() override;

private:
    void buildControls();
    void showModel();
    void ExcitationChanged(int id);

    Session& m_session;
    DialogRegistry& m_registry;
    DifCSReactionSetup m_model;
    bool m_writing = false;
    bool m_done = false;
    bool m_picked = false;   // a pick on the chart hid the dialog during the modal loop
};

} // namespace zefo
