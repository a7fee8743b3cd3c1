#pragma once
// The TRANSPORT-style parameters of a magnetic dipole that its analytic matrix builder uses: the field
// index and second-order index, the vertical half-aperture, the fringe-field integrals and the two pole
// faces. "Calculate" rebuilds the block's own first- (and second-) order matrices and lists them in a
// text window; OK ("Copy These Calculations in the Block Matrix") keeps them, Cancel gives the block back
// every field and matrix it had when the dialog opened.
#include "platform/ui/Dialog.h"

#include <string>

namespace zefo {

class BLOCK_D;
class TListWin;

class TDipoleTransportDlg : public Dialog {
    Q_OBJECT
public:
    static constexpr int kResource = 18518;
    // Control ids.
    static constexpr int kBendLine = 3450, kHalfGap = 3451, kK1 = 3452, kK2 = 3453, kEntranceCurvature = 3454,
                         kEntranceAngle = 3455, kFieldIndex = 3456, kSecondIndex = 3457,
                         kExitCurvature = 3458, kExitAngle = 3459, kSecondOrder = 3460, kCalculate = 3461,
                         kUseEntrance = 3462, kUseExit = 3463;

    // saveFolder: where the listing window's Save starts (the user's files folder).
    TDipoleTransportDlg(QWidget* parent, BLOCK_D& block, std::string saveFolder, int resourceId = kResource);
    ~TDipoleTransportDlg() override;

    // The listing window of the last calculation (null before the first).
    TListWin* listing() const { return m_listing; }

protected:
    void SetupWindow() override;
    void CmOk() override;       // CopyToBlock
    void CmCancel() override;   // every field and matrix back

    virtual void Help();
    void CalculateMatrix();
    void UpdateFaceCells();
    void ReadCells();

private:
    void buildControls();

    BLOCK_D& m_block;   // not owned
    std::string m_saveFolder;
    // What Cancel gives back besides the matrices and faces (kept with keepForCancel).
    int m_savedSecondOrder;
    double m_savedHalfGap, m_savedK1, m_savedK2, m_savedN, m_savedBeta;
    bool m_savedUseEntrance, m_savedUseExit;
    TListWin* m_listing = nullptr;
};

} // namespace zefo
