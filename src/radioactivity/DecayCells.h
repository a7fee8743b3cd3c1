#pragma once
// What a decay calculator dialog shows, without Qt: each static control (by id) gets a text and is shown
// or hidden. The four calculators (alpha decay, spontaneous fission, proton and cluster radioactivity)
// fill a model derived from this one; their dialogs copy every cell into their controls.
//
// Shared by all four: the mass-model label (which mass table or formula the Q values come from) and the
// two pictures of the decay-energy state (nucdata/decay_energy_state.h): "bound" when Q < 0, "Particle
// unbound" when Q is above the Coulomb barrier, none while the decay has to tunnel through it.
#include "nucdata/decay_energy_state.h"

#include <functional>
#include <map>
#include <string>
#include <vector>

namespace zefo {

struct NuclearData;

namespace decaycell {
constexpr int kMassLabel = 2670;       // "Masses from :"
constexpr int kDescription = 2671;     // the decay description of the nucleus
constexpr int kBoundPicture = 7343, kUnboundPicture = 7344;   // the (first) channel's state
constexpr int kBoundBitmap = 7340, kUnboundBitmap = 7341;     // the pictures they show
} // namespace decaycell

// The mass model: for a formula (source != 0) "LDM #" and the formula's title; for a table the table's
// title without its number prefix ("AME2020 (database)"), the user table followed by " [<file name>]"
// (path and extension removed), then " + LDM#<formula>" for the formula used beyond the table.
std::string MassModelLabel(int source, int tableIndex, int formulaIndex, const std::string& userTablePath);
// The label of the mass holder of data ("" without one).
std::string MassModelLabel(const NuclearData& data);

class DecayCells {
public:
    // The text of a cell ("" for an id the model does not fill) and whether it is shown.
    const std::string& Text(int id) const;
    bool IsVisible(int id) const;
    // Whether the model gives the cell a text (pictures and labels are only shown or hidden).
    bool HasText(int id) const;
    // Every id the model has filled, in increasing order.
    std::vector<int> Ids() const;
    // No nucleus to calculate for (an entry that is not a nucleus): every result shows " " and every
    // picture or label of a state is hidden, so that nothing of the nucleus before stays; the mass-model
    // label, which belongs to no nucleus, is kept.
    void ClearResults();

protected:
    void set(int id, std::string text)
    {
        Cell& cell = m_cells[id];
        cell.text = std::move(text);
        cell.hasText = true;
    }
    void show(int id, bool visible) { m_cells[id].visible = visible; }
    // A number by a printf format, or " " for the missing value -777.
    void setNumber(int id, const char* format, double value);
    // The half-life cells first..first + count - 1, shown or hidden; shown, cell k holds halfLife(k) (s)
    // with "%.1e", or " " when it is not positive.
    void showHalfLives(int first, int count, bool shown, const std::function<double(int)>& halfLife);
    // The pictures of the state: bound shows boundId, unbound unboundId, open neither.
    void showState(DecayEnergy state, int boundId = decaycell::kBoundPicture,
                   int unboundId = decaycell::kUnboundPicture);

private:
    struct Cell {
        std::string text;
        bool hasText = false;
        bool visible = true;
    };
    std::map<int, Cell> m_cells;
};

} // namespace zefo
