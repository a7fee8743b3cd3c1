#pragma once
// The axis-shift block's dialog: the optical axis moves by dX, dY (mm or cm, as the units radios say) and
// turns by dT, dP (mrad, echoed in degrees). The dialog edits its own copy of the block's shift vector;
// the block gets it, in mm, on OK.
#include "dialogs/optics/ui/TDOB.h"
#include "numerics/BEAM.h"

#include <map>
#include <string>

namespace zefo {

class BLOCK_Shift;

class TShiftDlg : public Dialog {
    Q_OBJECT
public:
    static constexpr int kResource = 1091;
    static constexpr int kShiftX = 1220, kShiftY = 1221, kAngleX = 1222, kAngleY = 1223;
    static constexpr int kAngleXDegrees = 1224, kAngleYDegrees = 1225, kUnitX = 1226, kUnitY = 1227;
    static constexpr int kMillimetre = 1202, kCentimetre = 1203, kUnitsGroup = 1270;
    // Posted to the main window after OK: "C&lear all rate calculations".
    static constexpr int kCmClearAllRates = 18875;

    TShiftDlg(QWidget* parent, BLOCK_Shift& block, int resourceId, TDOB::DialogOpener open);

    const BEAM& Copy() const { return m_copy; }

protected:
    void SetupWindow() override;
    void CmOk() override;
    virtual void Help() {}

    void FillCells();
    void ShowUnits();
    void ReadPositions();
    void ReadAngles();
    void UnitsChanged();

private:
    void openBlockOptions();
    // The cell's value into target unless the cell still shows what FillCells wrote: a unit switch there
    // and back must not round the stored value to the two decimals shown.
    void readCell(int id, double& target);

    BLOCK_Shift& m_block;   // not owned
    TDOB::DialogOpener m_open;
    BEAM m_copy;
    int m_units = 0;   // 0 mm, 1 cm
    bool m_ready = false;
    std::map<int, std::string> m_written;   // the text FillCells gave each cell
};

} // namespace zefo
