#pragma once
// The result-column layout of the line: the result row of a fragment holds nine global columns (rates,
// cross sections, total transmission, energy after the target) followed by one group of columns per block
// of the line (the head and its enabled successors). Each column has a title, a printf format, a percent
// flag, a state that says whether it is shown for the current line, and a second flag. The transmission
// calculation writes each block's factors into its group (BLOCK::Transmission); the result views read the
// titles and states. The layout is made again after every change of the line (LineChanged).
#include "base/in_force_mark.h"
#include <cstdint>
#include <vector>

namespace zefo {

class BLOCK;
class BeamLine;
struct LineSetup;

class CalcBlock {
public:
    static constexpr int kGlobalColumns = 9;

    // Column states.
    enum State : int {
        kGlobalValue = 0,    // a global value (or the target's secondary-reaction coefficient)
        kBlockTotal = 1,     // the block's total transmission, shown
        kApplies = 2,        // a factor that applies to the current line, shown
        kNotApplied = 3,     // a factor that does not apply to the current line, hidden
        kText = 4,           // the reaction text column
    };

    struct Column {
        const BLOCK* block = nullptr;   // the block whose group it is; null for the global columns
        const char* title = "";
        const char* format = "";
        std::uint8_t percent = 0;       // the value is a fraction shown in percent
        int state = kGlobalValue;
        std::uint8_t secondFlag = 0;
        // Where the block was laid out (not owned): the set-up outlives the columns, the line only when it
        // has no set-up. Null for the global columns.
        const LineSetup* setup = nullptr;
        const BeamLine* line = nullptr;
        // The block's name; null for the global columns and for a block no longer in its set-up's line
        // (the columns outlive a deleted block, and a replaced line, until the next LineChanged).
        const char* BlockName() const;
    };

    // Nine global columns, no blocks, no Faraday cup.
    CalcBlock();
    // Laid out for the line.
    explicit CalcBlock(BeamLine& line);

    // Lays the line out again: every block from the head over its enabled successors gets its run of
    // columns (BLOCK::SetColumns; blocks left out get none), then the states are computed under the
    // line's options.
    void Recount(BeamLine& line);
    // Recount on the line; returns 1. Called after every change of the line.
    int LineChanged(BeamLine& line);
    ZEFO_IN_FORCE int LineChanged();   // the line in force

    int GetCount() const { return static_cast<int>(m_columns.size()); }   // columns of the result row
    int GetBlockCount() const { return m_blockCount; }
    int GetFirstCupColumn() const { return m_firstCupColumn; }           // -1 without a Faraday cup
    // Entry 0: the nine global columns; entry i: the columns of the i-th laid-out block.
    const std::vector<std::uint8_t>& GetBlockColumnCounts() const { return m_counts; }
    const Column& GetColumn(int i) const { return m_columns[static_cast<std::size_t>(i)]; }
    int GetState(int i) const { return GetColumn(i).state; }

    // The size of a block's group by kind: 9 target; 8 stripper, wedge, material, gas-filled separator and
    // delay; 2 Faraday cup; 5 every other optical kind.
    static int ColumnsOfKind(int kind);

private:
    void layOut(BeamLine& line);
    void computeStates(BeamLine& line);

    std::vector<Column> m_columns;
    int m_blockCount = 0;
    int m_firstCupColumn = -1;
    std::vector<std::uint8_t> m_counts;
};

} // namespace zefo
