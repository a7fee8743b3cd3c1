#include "dialogs/beamline/matrix_calculator.h"

#include "dialogs/beamline/matrix_file.h"

namespace zefo {

namespace {

MATRIX calculatorUnit(int n)
{
    MATRIX M(n, n);
    M.SetUnit();
    return M;
}

} // namespace

MatrixCalculator::MatrixCalculator(double& coefficient)
    : m_W(calculatorUnit(kMatrixFileMaxSize)), m_memory(calculatorUnit(kMatrixFileMaxSize)),
      m_undoW(calculatorUnit(kMatrixFileMaxSize)), m_undoMemory(calculatorUnit(kMatrixFileMaxSize)),
      m_coefficient(coefficient)
{
}

int MatrixCalculator::setSize(int n)
{
    m_undo = false;
    n = n < kMatrixDialogMinSize ? kMatrixDialogMinSize : (n > kMatrixFileMaxSize ? kMatrixFileMaxSize : n);
    if (n != size()) {
        m_W = calculatorUnit(n);
        m_memory = calculatorUnit(n);
        m_undoW = calculatorUnit(n);
        m_undoMemory = calculatorUnit(n);
    }
    return n;
}

void MatrixCalculator::load(const MATRIX& M)
{
    const int n = M.GetRows();
    if (n != size()) {
        m_memory = calculatorUnit(n);
        m_undoW = calculatorUnit(n);
        m_undoMemory = calculatorUnit(n);
    }
    m_W = M;
    m_undo = false;
}

void MatrixCalculator::keepForUndo()
{
    m_undoW = m_W;
    m_undoMemory = m_memory;
    m_undo = true;
}

void MatrixCalculator::transpose()
{
    keepForUndo();
    m_W = MATRIX::Transpose(m_undoW);
}

bool MatrixCalculator::invert()
{
    if (MATRIX::Determinant(m_W) == 0.0)
        return false;
    keepForUndo();
    m_W = MATRIX::Inverse(m_undoW);
    return true;
}

void MatrixCalculator::upperTriangular()
{
    keepForUndo();
    if (MATRIX::DeterminantForward(m_W) < 0)
        m_W.ScaleRow(size() - 1, -1.0);
}

void MatrixCalculator::lowerTriangular()
{
    keepForUndo();
    if (MATRIX::DeterminantBackward(m_W) < 0)
        m_W.ScaleRow(size() - 1, -1.0);
}

void MatrixCalculator::unit()
{
    keepForUndo();
    m_W.SetUnit();
}

void MatrixCalculator::zero()
{
    keepForUndo();
    m_W.SetZero();
}

void MatrixCalculator::swapMemory()
{
    keepForUndo();
    m_W = m_undoMemory;
    m_memory = m_undoW;
}

void MatrixCalculator::add()
{
    keepForUndo();
    m_W = MATRIX::Sum(m_undoW, m_memory);
}

void MatrixCalculator::difference()
{
    keepForUndo();
    m_W = MATRIX::Difference(m_undoW, m_memory);
}

void MatrixCalculator::multiply()
{
    keepForUndo();
    m_W = MATRIX::Multiply(m_undoW, m_memory);
}

void MatrixCalculator::scale(double k)
{
    keepForUndo();
    m_W = MATRIX::Scaled(m_undoW, k);
}

bool MatrixCalculator::divide(double k)
{
    if (k == 0.0)
        return false;
    keepForUndo();
    m_W = MATRIX::Divided(m_undoW, k);
    return true;
}

bool MatrixCalculator::undo()
{
    if (!m_undo)
        return false;
    m_W = m_undoW;
    m_memory = m_undoMemory;
    m_undo = false;
    return true;
}

} // namespace zefo
