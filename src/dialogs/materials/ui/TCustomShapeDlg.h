#pragma once
// "Custom Shape degrader  in  dispersive focal plane": a degrader whose thickness is found point by point
// so that every part of the beam arrives at the last block at the same position (achromatic) or with the
// same energy (monochromatic), or is given as a polynomial of up to fourth order. A calculated shape can be
// described by a least-squares polynomial ("Fit by a polynom"). Profiles are kept as in the curved-profile
// dialog; OK also gives the wedge the polynomial.
#include "dialogs/materials/ui/TProfileDegraderDlg.h"

namespace zefo {

class CustomShape;

class TCustomShapeDlg : public TProfileDegraderDlg {
    Q_OBJECT
public:
    static constexpr int kResource = 16396;
    static constexpr int kOrder = 13371, kCoefficient0 = 13310, kCoefficientLabel0 = 13300, kCoefficientUnit0 = 13320;
    static constexpr int kFitLeft = 13372, kFitRight = 13373, kFit = 13370;

    TCustomShapeDlg(QWidget* parent, BLOCK_Wedge_Dlg& geometry, ShapedDegraderLinks links,
                    ProfileDegraderLinks profileLinks, int resource = kResource);
    ~TCustomShapeDlg() override;

    CustomShapeCalculation& calculation() { return m_calc; }

protected:
    void SetupWindow() override;
    void UpdateControls() override;
    void Help() override;
    void CmCalculate() override;
    void CmPlot() override;
    void CmMakeCurrent() override;
    void CmOk() override;

private:
    void OrderChanged();
    void CmFitPolynomial();
    void readCoefficients();
    void showCoefficients();
    CustomShape& working();
    std::unique_ptr<CustomShapeTransport> transport();

    CustomShapeCalculation m_calc;
    double m_fitLeft = 0.0, m_fitRight = 0.0;
};

} // namespace zefo
