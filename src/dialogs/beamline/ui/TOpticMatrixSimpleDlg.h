#pragma once
// A 6 x 6 first-order transfer matrix in the coordinates x, a, y, b, l, d, with its length unit (mm or cm)
// switched by two radio buttons: the matrix is converted, not relabelled. Only the elements an optical
// matrix can hold are editable (OpticalEditMask), none in a read-only view. Inverse opens a read-only view
// of the inverse matrix; Load takes 6 x 6 files only.
#include "dialogs/beamline/ui/TMatrixBaseDlg.h"

#include <string>

class QHBoxLayout;

namespace zefo {

class TOpticMatrixSimpleDlg : public TMatrixBaseDlg {
    Q_OBJECT
public:
    static constexpr int kViewResource = 1499, kEditResource = 14952;
    static constexpr int kUnitsGroup = 1273, kCentimetre = 1274, kMillimetre = 1275, kInverse1 = 1278;
    // Column unit labels of the x, y and l columns, row unit labels of the x, y and l rows.
    static constexpr int kColumnUnitX = 1237, kColumnUnitY = 1239, kColumnUnitL = 1241;
    static constexpr int kRowUnitX = 1249, kRowUnitY = 1251, kRowUnitL = 1253;

    // matrix: copied with its units flag. A read-only view closes with "Quit".
    TOpticMatrixSimpleDlg(QWidget* parent, const MATRIX& matrix, const char* caption, bool readOnly,
                          int resource = kViewResource, std::string filesFolder = {});
    ~TOpticMatrixSimpleDlg() override;

    int Units() const { return m_units; }
    const std::string& Caption() const { return m_caption; }

protected:
    void SetupWindow() override;
    void UpdateCells(int grid) override;
    void CmInverse(int id) override;
    void CmLoadMatrix(int id) override;
    // The mm and cm radio buttons: converts every grid shown to the unit checked.
    virtual void CmUnits();
    virtual void ShowUnitLabels();

    // Puts a group of a derived dialog above the button row.
    void AddAboveButtons(QWidget* widget);
    void SetRadios();

    QHBoxLayout* m_buttonRow;   // Inverse, Load, Save, then OK (and Cancel with the editing template)

    unsigned m_activeGrid = 0;
    unsigned m_units = 0;
    bool m_readOnly;
    std::string m_caption;
    std::string m_filesFolder;
};

} // namespace zefo
