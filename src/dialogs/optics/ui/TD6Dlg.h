#pragma once
// The compensating dipole dialog: the magnetic dipole dialog on a compensating dipole, whose radius and
// angle follow from its two half lengths, the shape of its exit face and the platform inclination (so they
// are read-only here). On top it scans the inclination over a range and finds, for a chosen block further
// down the line, the angle at which one of eight first-order elements of that block's cumulative map is
// smallest in absolute value; the eight curves show in a four-plot window. Every cell writes into the block
// at once; Cancel gives back what was remembered at set-up.
#include "dialogs/optics/inclination_scan.h"
#include "dialogs/optics/ui/TBrhoDlg.h"

#include <QPointer>

#include <array>

namespace zefo {

class BLOCK_D6;
class TGraph;

class TD6Dlg : public TBrhoDlg {
    Q_OBJECT
public:
    static constexpr int kResource = 18513;
    static constexpr int kL1 = 34002, kL2 = 34003, kInclination = 34020, kMinAngle = 34021, kMaxAngle = 34022;
    static constexpr int kShapeGroup = 34010, kRectangular = 34011, kCircular = 34012;
    static constexpr int kElementGroup = 34025, kFirstElement = 34050;   // 34050..34057
    static constexpr int kFirstElementValue = 34035;                      // 34035..34042
    static constexpr int kMatchBlock = 34026, kMessage = 34027, kFindMinimum = 34028, kRecalculateWarning = 34043;
    static constexpr int kRemoteCalculation = TDOB::kRemoteCalculation;
    static constexpr const char* kHelpDocument = "3_4/zefo34_CompensatingDipole.pdf";
    static constexpr const char* kScanTitle = "Compensating Dipole: Platform Inclination Angle";

    TD6Dlg(QWidget* parent, BLOCK_D6& block, int resourceId, Session& session, DialogOpener open);

    // The scan's window while it is open (null before a scan or once closed).
    TGraph* scanWindow() const;
    BLOCK* blockToMatch() const { return m_blockToMatch; }
    bool minimumFound() const { return m_minimumFound; }
    bool edited() const { return m_edited; }

protected:
    void SetupWindow() override;
    void CmOk() override;
    void CmCancel() override;
    void Help() override;
    void OpenOpticalMatrix() override;
    virtual void Refresh();
    virtual void Recompute();

private:
    void buildCompensationControls();
    void ExitShapeChanged();
    void HalfLengthsChanged();
    void InclinationChanged();
    void MatchElementChanged();
    void MatchBlockChanged();
    void FindMinimum();
    void cellsChanged();
    void showScan(const InclinationScanResult& result);
    BLOCK* matchCandidate(int position) const;

    BLOCK_D6& m_d6;                    // not owned
    BLOCK* m_blockToMatch = nullptr;   // not owned
    bool m_minimumFound = false;
    bool m_edited = false;
    double m_savedL1 = 0.0, m_savedL2 = 0.0;                                        // m
    double m_savedInclination = 0.0, m_savedMinAngle = 0.0, m_savedMaxAngle = 0.0;  // degrees
    int m_savedElement = 0;
    int m_savedShape = 0;
    std::array<ElementMinimum, kCompensationElements> m_minima{};
    QPointer<TGraph> m_scanWindow;
};

} // namespace zefo
