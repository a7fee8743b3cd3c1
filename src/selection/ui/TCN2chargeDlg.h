#pragma once
// "Optimum charge state combination": the user chooses a nucleus, presses "Calculate" and sees its
// present charge states (one per block of its own rigidity) beside the combination that gives the highest
// rate at the end of the line; "Accept" sets the line to that combination. The dialog stays open after
// Accept; "Quit" closes it. A new nucleus needs a new calculation.
#include "selection/ui/TCN2Dlg.h"

#include <functional>

class QComboBox;
class QLabel;

namespace zefo {

class Session;

class TMyGlyphButton;

class TCN2chargeDlg : public TCN2Dlg {
    Q_OBJECT
public:
    static constexpr int kResource = 1052;
    static constexpr int kCalculateButton = 7160;
    static constexpr int kCurrentText = 7161;
    static constexpr int kOptimumText = 7162;
    static constexpr int kOptimumList = 7164;

    // Runs the search on the combination (which receives the best one) and returns the best rate, pps.
    using ChargeSearch = std::function<double(Creglage& combination)>;

    // As TCN2Dlg; the search is the program's own until SetSearch gives another.
    TCN2chargeDlg(QWidget* parent, Session& session, Creglage& fragment, const char* caption, int mode,
                  int* resultCode, int resourceId = kResource);
    ~TCN2chargeDlg() override;

    void SetSearch(ChargeSearch search) { m_search = std::move(search); }
    bool calculated() const { return m_calculated; }
    const Creglage& optimum() const { return m_optimum; }

protected:
    // The session whose options, data and line the dialog reads (the base needs less).
    Session& session() const { return m_session; }
    // Also greys what does not apply: "Calculate" once calculated, "Accept" and the optimum list before.
    void CheckEntry(int force) override;
    // "Accept": the optimum becomes the line's combination; the dialog stays open.
    void CmOk() override;

private:
    void CmCalculate();

    Session& m_session;   // not owned
    bool m_calculated = false;
    Creglage m_optimum;
    ChargeSearch m_search;
    TMyGlyphButton* m_calculate = nullptr;   // children
    QLabel* m_currentText = nullptr;
    QLabel* m_optimumText = nullptr;
    QComboBox* m_optimumList = nullptr;
};

} // namespace zefo
