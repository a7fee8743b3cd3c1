#pragma once
// The ion-mass calculator: for the nucleus and charge state of the choose-ion cells, the masses of the
// neutral atom, of the ion and of the bare nucleus (u and GeV) with their ground shells and electron
// binding, and a list of every charge state of the element with its shells and ionisation energy. A click
// or a key in the list makes the row's charge state the chosen one; every change of a cell, an arrow, a
// pick on the chart or Enter recomputes. The calculator works on its own copy of the nucleus and never
// writes it back; "Link" opens the public ionisation-energy database.
//
// Modeless; opened on the setting fragment with the charge state it has at the first rigidity block.
#include "calculators/IonMassPanel.h"
#include "selection/ui/TCN1Dlg.h"

namespace zefo {

class TMListWindow;
class Session;

class TIonisationCalculDlg : public TCN1Dlg {
    Q_OBJECT
public:
    static constexpr int kResource = 1032;
    static constexpr int kList = 9862;
    static constexpr int kLink = 9;
    static constexpr int kListDivisor = 3;   // the column widths' constant
    static constexpr int kIconWidth = 15, kIconHeight = 16;
    static constexpr int kShellIconBase = 9980;   // + the outer-shell digit

    // setting: the nucleus to start with (read now, never written; not owned).
    TIonisationCalculDlg(QWidget* parent, Session& session, Celement& setting);
    ~TIonisationCalculDlg() override;

    TMListWindow* List() const { return m_list; }
    int SelectedRow() const { return m_selectedRow; }

protected:
    void SetupWindow() override;
    // The entry check of the base, then the panel.
    void CheckEntry(int force) override;
    // Enter recomputes; the dialog stays open.
    void CmOk() override;

private:
    void buildControls();
    void computePanel();
    void refillList(int Z);
    void ReadListSelection();
    void OpenLink();

    IonMassPanel m_panel;
    TMListWindow* m_list = nullptr;   // child
    int m_listZ = 0;                  // Z the list was last filled for
    int m_selectedRow = 0;
    bool m_ready = false;
};

} // namespace zefo
