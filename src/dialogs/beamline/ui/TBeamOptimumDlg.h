#pragma once
// "Beam vector used for Optical Optimization": the six half-widths of the beam that the ion-optics fit and
// the fitting-constraints block transport, independent of the emittance of the beam dialog. Positions in mm
// or cm as the user chooses; OK stores them in mm. The option words of the beam are carried along.
#include "numerics/BEAM.h"
#include "platform/ui/Dialog.h"

namespace zefo {

// The row labels of the six beam coordinates.
inline constexpr const char* kBeamCoordinateLabels[kOpticCoordinates] = {"1.  X", "2.  T", "3.  Y",
                                                                       "4.  P", "5.  L", "6.  D"};

class TBeamOptimumDlg : public Dialog {
    Q_OBJECT
public:
    static constexpr int kResource = 1092;
    static constexpr int kCell0 = 1204, kUnit0 = 1210;
    static constexpr int kMillimetre = 1202, kCentimetre = 1203, kUnitGroup = 1270;

    TBeamOptimumDlg(QWidget* parent, BEAM& beam, int resource = kResource);   // beam: not owned

protected:
    void SetupWindow() override;
    void CmOk() override;

private:
    void UnitsChanged();
    void showCells();

    BEAM& m_beam;
    BEAM m_copy;
    bool m_ready = false;
};

// The six cells of a beam's half-widths ("%.4f" tidied) and the position unit labels of a beam dialog.
void ShowBeamCells(Dialog& dialog, const BEAM& beam, int firstCell, int firstUnit);
// The cells back into the beam; a cell that is no number reads as 0.
void ReadBeamCells(const Dialog& dialog, BEAM& beam, int firstCell);

} // namespace zefo
