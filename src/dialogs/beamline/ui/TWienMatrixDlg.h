#pragma once
// The matrix of a Wien filter with its dispersion coefficient, read-only. OK accepts both; "Accept the
// Coefficient" marks the caller's copy of the coefficient with -777, so that Quit afterwards accepts the
// coefficient alone.
#include "dialogs/beamline/ui/TOpticMatrixSimpleDlg.h"

namespace zefo {

class TWienMatrixDlg : public TOpticMatrixSimpleDlg {
    Q_OBJECT
public:
    static constexpr int kResource = 14951;
    static constexpr int kAcceptCoefficient = 1292, kCoefficient = 1256;

    // coefficient: the caller's copy, not owned.
    TWienMatrixDlg(QWidget* parent, const MATRIX& matrix, double* coefficient, int resource = kResource,
                   std::string filesFolder = {});
    ~TWienMatrixDlg() override;

protected:
    void SetupWindow() override;
    void CmAcceptCoefficient();

private:
    double* m_coefficient;
};

} // namespace zefo
