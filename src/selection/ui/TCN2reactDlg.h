#pragma once
// The nucleus-with-charge-states dialog with a list of production mechanisms (5695), from which the Monte
// Carlo run of the nucleus takes its reaction. The choice (the calculation state's ReactionChoice) is kept
// for the whole run of the program: the next opening selects it again, or the first entry when the line
// no longer lists it. It starts at the current production mechanism.
#include "selection/ui/TCN2Dlg.h"

namespace zefo {

class Session;

class TCN2reactDlg : public TCN2Dlg {
    Q_OBJECT
public:
    static constexpr int kReactionList = 5695;

    // As TCN2Dlg; resourceId: the derived dialog's.
    TCN2reactDlg(QWidget* parent, Session& session, Creglage& fragment, const char* caption, int mode,
                 int* resultCode, int resourceId);
    ~TCN2reactDlg() override;

protected:
    // The session whose options, data and line the dialog reads (the base needs less).
    Session& session() const { return m_session; }
    void SetupWindow() override;
    // Only while checking is enabled: the entry check of TCN2Dlg.
    void CheckEntry(int force) override;
    // Only while checking is enabled: the selected entry's mechanism becomes the reaction choice.
    virtual void StoreReactionChoice();

private:
    Session& m_session;   // not owned
    QComboBox* m_reactionList = nullptr;   // child
};

} // namespace zefo
