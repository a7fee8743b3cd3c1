#pragma once
// "Optical matrix - <block>" (1028): an optical block's own first-order matrix L (grid 0) beside the
// line's cumulative matrix G = L x P up to the block (grid 1), P being the cumulative matrix of the nearest
// enabled optical block before it. The user edits one of the two ("Block (local)" or "Global"); a 500 ms
// timer recomputes the other on every second tick, with the beam transported to the block's end. The
// block's second order is switched on and off, viewed and edited here, and a map of an outside ion-optics
// code is imported into the local matrix and may stay linked to its file.
//
// The dialog changes the block while it is open; OK stores L in mm and recomputes the line, Cancel and the
// close box put the block back as it was (BlockMatrixModel).
#include "dialogs/beamline/BlockMatrixModel.h"
#include "dialogs/beamline/ui/TOpticMatrixAndBeamDlg.h"

#include <array>
#include <memory>
#include <string>

class QTimer;

namespace zefo {

class BLOCK_Optic;

class TBlockOpticMatrixDlg : public TOpticMatrixAndBeamDlg {
    Q_OBJECT
public:
    static constexpr int kResource = 1028;
    static constexpr int kTimer = 12002, kTimerPeriod_ms = 500;
    static constexpr int kLocal = 1271, kGlobal = 1272, kKind = 1276;
    static constexpr int kSpectrometer = 1279, kIndicator = 1283;
    static constexpr int kLoad1 = 1391, kSave1 = 1392;
    static constexpr int kImportLink = 1393, kImport = 1394, kRecalculateSecondOrder = 1395;
    static constexpr int kLink = 1396, kLinkLabel = 1397;
    static constexpr int kNoSecondOrder = 1521, kSecondOrderExists = 1522;
    static constexpr int kLocalViews = 1530, kGlobalViews = 1540;   // + 0..5 the matrices, + 6 "view"
    static constexpr int kColumnUnitX1 = 1243, kColumnUnitY1 = 1245, kColumnUnitL1 = 1247;
    static constexpr int kSecondOrderResource = 14952;
    static constexpr int kSpectrometerResource = 1498;
    static constexpr int kHelp = 9;

    // block: edited live (not owned); inputBeam: the global emittance beam (not owned, handed back in mm).
    // filesFolder: the user's "files" folder, where map links are kept relative to.
    TBlockOpticMatrixDlg(QWidget* parent, BLOCK_Optic& block, BEAM* inputBeam, int resource = kResource,
                         std::string filesFolder = {});
    ~TBlockOpticMatrixDlg() override;

    const BlockMatrixModel& Model() const { return m_model; }
    bool SecondOrder() const { return m_secondOrder; }
    unsigned ActiveGrid() const { return m_activeGrid; }
    bool IsReadOnly() const { return m_readOnly; }
    // What each second timer tick does: the edited grid read, the other computed, the beam transported.
    void Recalculate();

protected:
    void SetupWindow() override;
    void UpdateCells(int grid) override;
    void CmLoadMatrix(int id) override;
    void ShowUnitLabels() override;
    void CmOk() override;
    void CmCancel() override;

private:
    void EvTimer();
    void CmMatrices();
    void CmSecondOrder();
    void CmViewSecondOrder(int id);
    void CmSpectrometerMatrix();
    void CmImportMap(int id);
    void CmLink();
    void ShowLink();
    // The units switch to mm (0) or cm (1): both grids and the beam converted and shown.
    void switchUnits(int units);
    void setButtonsVisible(int first, bool visible);

    BLOCK_Optic& m_block;
    BlockMatrixModel m_model;
    std::string m_mapFolder;
    FileDialogData m_mapFileData;
    bool m_secondOrder = false;
    bool m_highOrder = false;
    QTimer* m_timer = nullptr;   // child
};

} // namespace zefo
