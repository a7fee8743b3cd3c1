#pragma once
// The matrix calculator's logic: a working matrix W of order 2 to 6, a memory matrix of the same order, one
// level of undo for both, and the one-button operations on them. The window reads its cells into W before
// each operation and shows W after it.
#include "numerics/MATRIX.h"

namespace zefo {

class MatrixCalculator {
public:
    // W and the memory start as 6 x 6 unit matrices. coefficient: the factor of the multiply and divide
    // operations, kept by the caller for the program's run (not owned).
    explicit MatrixCalculator(double& coefficient);

    int size() const { return m_W.GetRows(); }
    const MATRIX& working() const { return m_W; }
    MATRIX& working() { return m_W; }
    const MATRIX& memory() const { return m_memory; }
    bool canUndo() const { return m_undo; }
    double& coefficient() { return m_coefficient; }

    // Clamps n to 2..6; a new order makes W and the memory unit matrices of it. Either way the undo is
    // dropped. Returns the order now in use.
    int setSize(int n);
    // Takes a matrix read from a file as W (its order becomes the calculator's; a new order resets the
    // memory to the unit matrix). The undo is dropped.
    void load(const MATRIX& M);

    // The operations; each keeps W and the memory for Undo first.
    void transpose();
    // False, changing nothing, when the determinant of W is exactly 0.
    bool invert();
    // Gaussian elimination to upper (lower) triangular form; after an odd number of row exchanges the last
    // row is negated, so that the determinant stays the same.
    void upperTriangular();
    void lowerTriangular();
    void unit();
    void zero();
    void swapMemory();
    void add();
    void difference();
    void multiply();          // W x memory
    void scale(double k);     // k W
    // False, changing nothing (not even the undo), when k is 0.
    bool divide(double k);
    // Puts W and the memory back as they were before the last operation; false when there is none.
    bool undo();

private:
    void keepForUndo();

    MATRIX m_W;
    MATRIX m_memory;
    MATRIX m_undoW;
    MATRIX m_undoMemory;
    bool m_undo = false;
    double& m_coefficient;
};

} // namespace zefo
