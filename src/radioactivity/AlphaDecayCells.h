#pragma once
// What the alpha-decay calculator shows for one nucleus: the alpha Q value with and without the Coulomb
// barrier, the half-life of each of the four alpha-decay models, the measured half-life and the result of
// the model in force ([AlphaDecay] Model).
#include "radioactivity/DecayCells.h"

namespace zefo {

class Celement;
struct NuclearData;
struct Options;

namespace alphacell {
constexpr int kQ = 7370, kQminusCB = 7371;          // MeV, "%.3f"
constexpr int kModelFirst = 7310, kModelLast = 7313;   // models 0..3, "%.1e" s
constexpr int kMeasured = 7314;                     // the isotope database's half-life
constexpr int kModel = 7373;                        // the model in force, "%d"
constexpr int kFinal = 7372;                        // the result of the model in force
constexpr int kRadioFirst = 7361;                   // radio buttons of models 0..3 (7361..7364)
} // namespace alphacell

class AlphaDecayCells : public DecayCells {
public:
    static constexpr int kModels = 4;
    // The labels of the model radio buttons 0..3.
    static const char* ModelLabel(int model);

    // Fills every cell for the nucleus with the masses of data and the models of options.
    void Recalculate(const Options& options, NuclearData& data, const Celement& nucleus);
    DecayEnergy State() const { return m_state; }

private:
    DecayEnergy m_state = DecayEnergy::Bound;
};

} // namespace zefo
