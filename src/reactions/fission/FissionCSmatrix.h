#pragma once
// One table of fission-fragment values (cross sections in mb, or mean nucleon losses) indexed by fragment
// proton number Z and neutron number N. A cell exists for every fragment 2 <= Z <= Zmax-2 and
// 2 <= N <= Nmax-2, where (Zmax, Nmax) is the fissioning nucleus; cells are single precision, row by row
// in Z. A table can be made only for 2 < Zmax <= 200 and 2 < Nmax <= 500; otherwise it holds no cells and
// every guarded access reads 0 and writes nothing.
#include <vector>

namespace zefo {

class FissionCSmatrix {
public:
    static constexpr int kMaxZ = 200;
    static constexpr int kMaxN = 500;
    static constexpr int kNoCells = -1;    // Index: the table holds no cells
    static constexpr int kOutside = -2;    // Index: (Z, N) is not a cell

    FissionCSmatrix(int Zmax, int Nmax) { Resize(Zmax, Nmax, false); }

    // The same size with cells present: with clear set every cell becomes 0; returns false. Otherwise
    // the table is remade (all 0) and true returned when the size is allowed, else it keeps no cells and
    // false is returned.
    bool Resize(int Zmax, int Nmax, bool clear);
    void Clear();
    // Unguarded: the cell number of (Z, N). Guarded: kNoCells or kOutside where there is no cell.
    int Index(int Z, int N, bool guarded) const;
    // Guarded writes go only to a cell and only for a value >= 0.
    void Set(int Z, int N, float value, bool guarded);
    // Adds a value >= 0 to a cell (always guarded).
    void Add(int Z, int N, float value);
    // The stored value when it is positive, else 0; guarded: 0 where there is no cell.
    double Get(int Z, int N, bool guarded) const;
    void CopyFrom(const FissionCSmatrix& other);

    int GetZmax() const { return m_Zmax; }
    int GetNmax() const { return m_Nmax; }
    int Rows() const { return m_rows; }
    int Columns() const { return m_columns; }
    bool HasCells() const { return !m_cells.empty(); }

private:
    int m_Zmax = 0, m_Nmax = 0;
    int m_rows = 0, m_columns = 0;
    std::vector<float> m_cells;
};

} // namespace zefo
