#pragma once
// An optical matrix with the beam it transports: the six half-widths after the element, each the input
// half-widths combined in quadrature through the matrix row, shown in the dialog's length unit. The
// caller's input beam is handed back in mm when the dialog closes.
#include "dialogs/beamline/ui/TOpticMatrixSimpleDlg.h"
#include "numerics/BEAM.h"

namespace zefo {

class TOpticMatrixAndBeamDlg : public TOpticMatrixSimpleDlg {
    Q_OBJECT
public:
    static constexpr int kResource = 1498;
    static constexpr int kFirstBeamStatic = 1293;   // x, a, y, b, l, d: 1293 to 1298

    // inputBeam: not owned; expected in mm, converted to mm when the dialog ends.
    TOpticMatrixAndBeamDlg(QWidget* parent, const MATRIX& matrix, BEAM* inputBeam, const char* caption,
                           bool readOnly, int resource = kResource, std::string filesFolder = {});
    ~TOpticMatrixAndBeamDlg() override;

    const BEAM& TransportedBeam() const { return m_transported; }

protected:
    void SetupWindow() override;
    // The units switch, followed by the transported beam in the new unit.
    void CmUnits() override;
    void ShowBeam();
    // The transported beam through R, in R's length unit (the input beam taken to that unit).
    void TransportBeam(const MATRIX& R);
    BEAM* InputBeam() const { return m_input; }

private:
    BEAM m_transported;
    BEAM* m_input;
};

} // namespace zefo
