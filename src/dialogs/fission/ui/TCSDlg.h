#pragma once
// "Enter/Read a Cross-section value": for the nucleus in the cells and a chosen reaction, the production
// cross sections of the models beside the user's own value from the user cross sections in memory, which
// the user enters, deletes (one or all) or, for the two-body reaction, gives as a differential cross
// section through the differential cross-section file dialog. Every change is kept at once (Quit undoes
// nothing) and the main window redraws its chart and forgets its rates (26204, then 26208). What it shows
// comes from CsValuesModel (dialogs/fission/CsValuesModel.h).
//
// The main window opens it modelessly on the current fragment; it can also run modally. OK is hidden;
// "Quit" and the close box end it, which clears its open flag and sets the range question back to asking.
#include "dialogs/fission/CsValuesModel.h"
#include "selection/ui/TCNSDlg.h"

#include <functional>

class QComboBox;
class QLineEdit;

namespace zefo {

class Session;

class DifCcross;
class ReactionCinematiqueDistribution;

class TCSDlg : public TCNSDlg {
    Q_OBJECT
public:
    static constexpr int kResource = 1017;

    struct Services {
        // The model's cross section (mb) of (Z, A) for a row's model index; empty: the program's
        // cross-section model of the session.
        CsValuesModel::ModelCrossSection crossSection;
        // Runs the differential cross-section file dialog modally on the working copy and the reaction;
        // IDOK when the copy is to be kept. Empty: the dialog without its fragment plot.
        std::function<int(QWidget* parent, DifCcross& copy, const ReactionCinematiqueDistribution& reaction)>
            differentialDialog;
    };

    // session: options, user cross sections, line and current fragment (not owned). nucleus: the caller's,
    // shown first (not owned; never written, as OK is hidden).
    TCSDlg(QWidget* parent, Session& session, Celement& nucleus, Services services = {});
    ~TCSDlg() override;

    const CsValuesModel& Model() const { return m_model; }

    void CmInputIntegral();
    void CmDifferential();
    void CmDeleteCurrent();
    void CmDeleteAll();
    void CmReactionChanged();

protected:
    // The session whose options, data and line the dialog reads (the base needs only the line set-up).
    Session& session() const { return m_session; }
    void SetupWindow() override;
    void CmOk() override {}
    void CmCancel() override;
    void BeforeReadCells() override { Recompute(); }

    // The model rows and counters of the nucleus in the cells; nothing before the set-up is done.
    void Recompute();
    void ShowModelRows();
    void ShowCounts();

private:
    void buildControls();
    void notifyMainWindow();
    void closeDialog();

    Session& m_session;   // not owned
    CsValuesModel m_model;
    Services m_services;
    bool m_ready = false;
    bool m_closed = false;
    QComboBox* m_reactions = nullptr;   // children
    QLineEdit* m_userValue = nullptr;
};

} // namespace zefo
