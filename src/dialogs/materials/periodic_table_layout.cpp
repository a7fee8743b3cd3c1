#include "dialogs/materials/periodic_table_layout.h"

namespace zefo {

namespace {
// A run of elements that sit side by side: its first and last Z, and the row and column of the first.
struct TableRun {
    int firstZ, lastZ, row, column;
};
constexpr TableRun kTableRuns[] = {
    {1, 1, 0, 0},    {2, 2, 0, 17},                                     // H, He
    {3, 4, 1, 0},    {5, 10, 1, 12},    {11, 12, 2, 0}, {13, 18, 2, 12}, // periods 2 and 3
    {19, 36, 3, 0},  {37, 54, 4, 0},                                    // periods 4 and 5
    {55, 57, 5, 0},  {58, 71, 8, 3},    {72, 86, 5, 3},                 // Cs-La, lanthanides, Hf-Rn
    {87, 89, 6, 0},  {90, 100, 9, 3},                                   // Fr-Ac, actinides to Fm
};
} // namespace

TablePlace PeriodicTablePlace(int Z)
{
    for (const TableRun& run : kTableRuns)
        if (Z >= run.firstZ && Z <= run.lastZ)
            return {run.row, run.column + (Z - run.firstZ)};
    return {};
}

} // namespace zefo
