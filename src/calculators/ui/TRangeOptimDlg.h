#pragma once
// The range optimiser window: the user chooses the adjustable degrader, the stopper (a gas cell as a
// rule) and, for the two-dimensional scan, a wedge block among the blocks of the line, whether the
// degrader's thickness or its tilt is varied over which range, and runs the scan; the result opens in a
// plot window (RangeOptimizerScanCommand). The rate at the degrader and the degrader thickness that
// stops the fragment in the middle of the stopper show at once. What it shows comes from RangeOptimizer.
//
// Modeless; every request opens one more. The block choices go to the plot options at once, the numeric
// settings (CalculatorMemory) when Calculate or Quit reads the cells and when a radio button changes.
#include "calculators/RangeOptimizer.h"
#include "calculators/range_optimizer_line.h"
#include "platform/ui/Dialog.h"

#include <QPointer>

#include <memory>

class QComboBox;
class QGroupBox;

namespace zefo {

class Session;
class TGraph;

class TRangeOptimDlg : public Dialog {
    Q_OBJECT
public:
    static constexpr int kResource = 11420;
    static constexpr int kHelp = 9;
    static constexpr const char* kHelpDocument = "6_1/zefo++_6.pdf#page=38";

    // session: whose line, plot options and range-optimiser settings the dialog reads and writes (not
    // owned; it must hold a setting fragment). physics: what the scans ask of the line; null: the
    // session's line (RangeOptimizerLinePhysics).
    TRangeOptimDlg(QWidget* parent, Session& session,
                   std::unique_ptr<RangeOptimizerPhysics> physics = nullptr);
    ~TRangeOptimDlg() override;

    const RangeOptimizer& Model() const { return m_model; }
    // The plot window of the last scan while it is open, else null.
    TGraph* LastPlot() const;

protected:
    void SetupWindow() override;
    void CmOk() override { Calculate(); }
    // Quit: the cells are read into the settings, then the window closes.
    void CmCancel() override;

private:
    void buildControls();
    void DegraderChanged();
    void StopperChanged();
    void WedgeChanged();
    void VaryingChanged();
    void ModeChanged();
    void StragglingChanged();
    void Calculate();
    void CmHelp();

    void fillStopperCombo();
    void showRate();
    void updateControls();
    void updateTunable();
    void showRange();
    RangeOptimCells readCells() const;

    Session& m_session; // not owned
    std::unique_ptr<RangeOptimizerPhysics> m_physics;
    RangeOptimizer m_model;
    bool m_ready = false;
    QComboBox* m_degraders = nullptr; // children
    QComboBox* m_stoppers = nullptr;
    QComboBox* m_wedges = nullptr;
    QGroupBox* m_rangeGroup = nullptr;
    QPointer<QObject> m_lastPlot;
};

} // namespace zefo
