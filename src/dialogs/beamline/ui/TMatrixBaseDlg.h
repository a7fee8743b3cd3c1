#pragma once
// The base of the dialogs that show square matrices in grids of edit cells (up to two grids of 6 x 6): the
// cells of grid g, row i, column j carry the id 1300 + 100 g + 6 i + j. It formats and reads the cells,
// shows the determinant, inverts a grid in place and loads and saves matrix files (.mat). Each grid's
// matrix is the dialog's own copy; derived dialogs decide what goes back to their caller.
#include "base/file_support.h"
#include "numerics/MATRIX.h"
#include "platform/ui/Dialog.h"

#include <QtCore/qcontainerfwd.h>

#include <array>
#include <memory>
#include <string>

class QGridLayout;
class QPushButton;

namespace zefo {

class TMatrixBaseDlg : public Dialog {
    Q_OBJECT
public:
    static constexpr int kFirstCell = 1300, kGridStep = 100;
    static constexpr int kDeterminant = 1280, kDeterminant1 = 1281;
    static constexpr int kInverse = 1277, kLoad = 1364, kSave = 1365;
    static constexpr int kCellTextLength = 40;

    static constexpr int CellId(int grid, int i, int j) { return kFirstCell + kGridStep * grid + 6 * i + j; }

    // size: clamped to 1..6; matrix: copied (elements, size and units flag), the unit matrix when null.
    // filesFolder: where Load and Save start (the user's "files" folder).
    TMatrixBaseDlg(QWidget* parent, int size, const MATRIX* matrix, int resource, std::string filesFolder = {});
    ~TMatrixBaseDlg() override;

    // The matrix shown in a grid, as last taken from the cells.
    virtual MATRIX& Matrix(int grid);
    int Size() const { return m_size; }
    double Determinant(int grid) const { return m_determinant[grid]; }
    bool IsReady() const { return m_ready; }
    bool IsBusy() const { return m_busy; }
    const FileDialogData& FileData() const { return m_fileData; }

    // Takes the typed cells of a grid into its matrix (a text that is not a number reads as 0) and
    // shows its determinant. Nothing before set-up.
    void ReadCells(int grid);
    void ShowDeterminant(int grid);
    // Changes the order (clamped to 2..6): the matrices become unit matrices of it.
    void SetSize(int n);

protected:
    void SetupWindow() override;
    // Shows the cells of the grid inside the order, hides the others.
    virtual void UpdateCells(int grid);
    // Inverse of the grid of button id (1277: grid 0) in place; a zero determinant is refused.
    virtual void CmInverse(int id);
    // Writes the grid of button id (1365: grid 0), as typed, to a file the user chooses.
    virtual void CmSaveMatrix(int id);
    // Reads a file the user chooses into the grid of button id (1364: grid 0).
    virtual void CmLoadMatrix(int id);
    virtual void ShowMatrix(int grid);

    // The file part of CmLoadMatrix: asks for the file and reads it; on success the grid holds the file's
    // matrix (the order changed to the file's first) and is shown. False when nothing was taken.
    bool LoadMatrixFromFile(int grid);
    // The message box of a singular matrix.
    void ShowSingularMessage();

    // A grid of 6 x 6 cells with row and column labels; the cells carry the ids of grid.
    QGridLayout* MakeCellGrid(int grid, const QStringList& rowLabels, const QStringList& columnLabels);
    QPushButton* MakeButton(int id, const char* text);
    // Order shown without touching the matrices (derived dialogs that keep their own).
    void SetShownSize(int n) { m_size = n; }
    void SetReady(bool ready) { m_ready = ready; }
    void SetBusy(bool busy) { m_busy = busy; }

    int m_precision = 1;          // 1: five decimals, 0: four
    bool m_undo = false;          // only the calculator uses it
    bool m_optical = false;       // files must be 6 x 6
    int m_matrixCount = 1;
    std::array<std::unique_ptr<MATRIX>, 2> m_matrix;   // grid 1's made by dialogs showing two grids
    std::array<QPushButton*, 2> m_loadButton{};        // owned by the dialog's widgets

private:
    bool m_busy = false;
    bool m_ready = false;
    int m_size = 6;
    std::array<double, 2> m_determinant{};
    // The text each cell was last given: a cell still showing it keeps the matrix's exact value.
    std::array<std::array<std::string, 36>, 2> m_shownText;
    FileDialogData m_fileData;
};

} // namespace zefo
