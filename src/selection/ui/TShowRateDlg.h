#pragma once
// The rate and transmission dialog: for a nucleus with its charge states and one production mechanism, how
// the fragment fares block by block. The user chooses the block (693, or the arrows 23250 and 23251), the
// reaction (5695) and the quantity whose statistics after the block are shown (23700); the nucleus cells
// and charge states of the base dialog choose the nucleus. A new nucleus, charge state or reaction is
// calculated at once (and stays in the store of calculated fragments); what the dialog shows comes from
// RateDialogModel. For a material, "Plot" (23715) draws the energy-loss distribution in it.
//
// Modeless; everything read, calculated and stored is the session's it was opened in. While it is open the
// current production mechanism follows the reaction list; "Quit" (and the close box) puts back the one in
// force at opening and asks the main window to refresh its menus and set-up panel (19060).
#include "selection/RateDialogModel.h"
#include "selection/ui/TCN2Dlg.h"

#include <QPointer>

#include <vector>

class QComboBox;
class QGridLayout;
class QGroupBox;

namespace zefo {

class Session;

class TGraph;

class TShowRateDlg : public TCN2Dlg {
    Q_OBJECT
public:
    static constexpr int kResource = 1068;
    static constexpr int kBlockList = 693;
    static constexpr int kReactionList = 5695;
    static constexpr int kQuantityList = 23700;
    static constexpr int kPreviousBlock = 23250, kNextBlock = 23251;
    static constexpr int kMechanismsListed = 9;   // 0 .. 8: the secondary targets are not offered

    // setting: the nucleus with charge states to start with (read now; not owned, not written).
    TShowRateDlg(QWidget* parent, Session& session, Creglage& setting, int resourceId = kResource);
    ~TShowRateDlg() override;

    // The model the dialog shows (tests read it).
    const RateDialogModel& Model() const { return m_model; }
    // The energy-loss plot window the last "Plot" made, or null (it closes itself).
    TGraph* LastPlot() const;

    // Closing by "Quit", "Ok" or the close box: ends the dialog as cancelled, puts back the saved
    // mechanism, clears the open flag and posts 19060 to the main window.
    virtual void CloseDialog();

protected:
    // The session whose options, data and line the dialog reads (the base needs less).
    Session& session() const { return m_session; }
    void SetupWindow() override;
    void CmOk() override { CloseDialog(); }
    void CmCancel() override { CloseDialog(); }
    // A valid nucleus or new charge states: recalculate.
    void BeforeReadCells() override { Recalculate(); }

    // Calculates the nucleus for the chosen reaction, rebuilds the lists of its store entries and
    // refreshes. Nothing before the dialog is set up.
    void Recalculate();
    // Shows the chosen block and quantity; makes the energy-loss plot when asked.
    void Refresh();

private:
    void buildControls();
    void QuantityChanged();
    void StepBlock(int direction);
    void RequestPlot();
    void makeEnergyLossPlot();

    Session& m_session;   // not owned
    RateDialogModel m_model;
    std::vector<int> m_valueIds;      // the statics that show numbers
    int m_savedMechanism = 0;
    bool m_ready = false;             // set up: recalculation may run
    bool m_plotRequested = false;
    bool m_closed = false;
    QComboBox* m_blocks = nullptr;    // children
    QComboBox* m_reactions = nullptr;
    QComboBox* m_quantities = nullptr;
    QPointer<QObject> m_lastPlot;     // the plot window, while it is open
};

} // namespace zefo
