/*
 * Stores the cells in one flat vector, a row of neutron numbers for each Z. Resize fixes the
 * shape, and Set, Add and Get all find their cell through Index, whose negative results mean that
 * nothing is stored or read.
 */
#include "reactions/fission/FissionCSmatrix.h"

#include <algorithm>

namespace zefo {

bool FissionCSmatrix::Resize(int Zmax, int Nmax, bool clear)
{
    if (Zmax == m_Zmax && Nmax == m_Nmax && HasCells()) {
        if (clear)
            Clear();
        return false;
    }
    m_Zmax = Zmax;
    m_Nmax = Nmax;
    // The requested size stays recorded even when it is refused. HasCells then tells a refused
    // table from one kept unchanged, since both return false.
    m_cells.clear();
    m_rows = m_columns = 0;
    if (Zmax <= 2 || Zmax > kMaxZ || Nmax <= 2 || Nmax > kMaxN)
        return false;
    m_rows = Zmax - 3;
    m_columns = Nmax - 3;
    m_cells.assign(static_cast<std::size_t>(m_rows) * m_columns, 0.0f);
    return true;
}

void FissionCSmatrix::Clear()
{
    std::fill(m_cells.begin(), m_cells.end(), 0.0f);
}

int FissionCSmatrix::Index(int Z, int N, bool guarded) const
{
    if (guarded) {
        if (!HasCells())
            return kNoCells;
        if (Z < 2 || Z > m_Zmax - 2 || N < 2 || N > m_Nmax - 2)
            return kOutside;
    }
    // Rows and columns start at 2: with Nmax = 144 there are 141 columns, so (3, 5) is cell 141 +
    // 3 = 144.
    return (Z - 2) * m_columns + (N - 2);
}

void FissionCSmatrix::Set(int Z, int N, float value, bool guarded)
{
    if (guarded && !(value >= 0.0f))
        return;
    const int i = Index(Z, N, guarded);
    if (i >= 0)
        m_cells[static_cast<std::size_t>(i)] = value;
}

void FissionCSmatrix::Add(int Z, int N, float value)
{
    // Written as a negation so that NaN is turned away too; one NaN would spoil the cell's sum for
    // good.
    if (!(value >= 0.0f))
        return;
    const int i = Index(Z, N, true);
    if (i >= 0)
        m_cells[static_cast<std::size_t>(i)] += value;
}

double FissionCSmatrix::Get(int Z, int N, bool guarded) const
{
    const int i = Index(Z, N, guarded);
    if (i < 0)
        return 0.0;
    const float v = m_cells[static_cast<std::size_t>(i)];
    return v > 0.0f ? v : 0.0;
}

void FissionCSmatrix::CopyFrom(const FissionCSmatrix& other)
{
    m_Zmax = other.m_Zmax;
    m_Nmax = other.m_Nmax;
    m_rows = other.m_rows;
    m_columns = other.m_columns;
    m_cells = other.m_cells;
}

} // namespace zefo
