#pragma once
// The matrix calculator, a modeless window: a working matrix of order 2 to 6 typed or loaded into its
// cells, a memory matrix, one-button operations between them with one level of undo, and the determinant
// of the working matrix, which follows the typed cells every two seconds.
#include "dialogs/beamline/matrix_calculator.h"
#include "dialogs/beamline/ui/TMatrixBaseDlg.h"

namespace zefo {

class TCalculatorMatrixDlg : public TMatrixBaseDlg {
    Q_OBJECT
public:
    static constexpr int kTemplate = 1497;
    static constexpr int kDimension = 1351, kUndo = 1361, kTimer = 12003, kTimerPeriod_ms = 2000;
    static constexpr int kTranspose = 1350, kUpper = 1353, kLower = 1352, kUnit = 1389, kZero = 1390;
    static constexpr int kSwap = 1380, kAdd = 1381, kDifference = 1384, kMultiply = 1383, kScale = 1382,
                         kDivide = 1385;

    // coefficient: the factor of multiply and divide, kept by the caller for the program's run (not owned).
    TCalculatorMatrixDlg(QWidget* parent, double& coefficient, int resource = kTemplate,
                         std::string filesFolder = {});
    ~TCalculatorMatrixDlg() override;

    MATRIX& Matrix(int grid) override;
    const MatrixCalculator& Calculator() const { return m_calc; }

protected:
    void SetupWindow() override;
    void EvTimer(int id) override;
    void CmInverse(int id) override;
    void CmLoadMatrix(int id) override;
    void ShowMatrix(int grid) override;
    void CmDimension();
    void CmUndo();

private:
    // Reads the typed cells into W, runs the operation, shows the result.
    void operate(void (MatrixCalculator::*operation)());
    // Asks the coefficient with the caption; false when cancelled.
    bool askCoefficient(const char* caption);
    void CmScale();
    void CmDivide();
    // After the order changed: the cells in use, the dimension cell and the matrices shown.
    void showNewSize();

    MatrixCalculator m_calc;
};

} // namespace zefo
