#pragma once
// "Decay branching ratio": for one nucleus, its status in the isotope status grid and the branching
// between the two decay modes that status names, kept in the installation's branching-ratio table; and the
// report of every isotope of the element ("Generate Z-wallet"). A table or grid file that cannot be
// written is reported ("Could not write <file>: <reason>"), the old file stays and "Save" stays enabled.
#include "radioactivity/branching_cells.h"
#include "selection/ui/TCNSDlg.h"

namespace zefo {

class Session;

class TIsotopBranchDlg : public TCNSDlg {
    Q_OBJECT
public:
    static constexpr int kResource = 1065;
    static constexpr int kElementName = 2677, kStatusCombo = 2665, kChange = 2666, kFirstName = 7174,
                         kSecondName = 7175, kFirstCell = 7172, kSecondCell = 7173, kFirstPercent = 7176,
                         kSecondPercent = 7177, kSave = 7171, kReport = 7170;

    // nucleus: the nucleus shown first (read now; not owned).
    TIsotopBranchDlg(QWidget* parent, Session& session, Celement& nucleus, int resourceId = kResource);

    const BranchingCells& cells() const { return m_cells; }

    void Change();
    void Save();
    void Report();

protected:
    // The session whose options, data and line the dialog reads (the base needs only the line set-up).
    Session& session() const { return m_session; }
    void SetupWindow() override;
    void CheckEntry(int force) override;

private:
    void buildControls();
    void FirstChanged();
    void SecondChanged();
    void cellTyped(int id);   // the typed cell's number into the cells, the other cell follows
    void showCells();

    Session& m_session;   // not owned
    BranchingCells m_cells;
    bool m_ready = false;   // false while the dialog writes into its own cells
};

} // namespace zefo
