#pragma once
// What the rate and transmission dialog shows for one calculated setting at one block of the line: the
// rates leaving and lost in the block (the setting's, summed over its charge states and over all its
// reactions) with their shares of the total rate of every calculated fragment there, the transmissions
// from the head of the line up to the block and those of the block alone, the statistics of a chosen
// distribution of the fragment after the block and, for a material, the distribution of the energy the
// fragment loses in it. The dialog only shows what the model says: each static control (by id) gets a
// text, and some rows are hidden.
//
// Numbers are printed with printf formats and tidied: percentages "%.2f" of the fraction times 100, rates
// "%.3e" (pps), statistics "%.3e". Rates below 1e-80 pps count as 0.
#include "numerics/distribution.h"
#include "numerics/distribution2.h"

#include <array>
#include <string>
#include <vector>

namespace zefo {

class BLOCK;
class BeamLine;
class CalculatedFragmentStore;
class Ccalc;
class Celement;

// The controls of the dialog the model fills.
namespace ratecell {
// AFTER this BLOCK: rates of the setting, summed over its charge states and over all its reactions (pps),
// and their shares of the total rate at the block (%).
constexpr int kRate = 23217, kRateChargeStates = 23216, kRateAllReactions = 23242;
constexpr int kShare = 23732, kShareChargeStates = 23731, kShareAllReactions = 23730;
// Cumulative transmissions (%).
constexpr int kTotal = 23215, kSpatial = 23214, kAngular = 23213, kUnreacted = 23212, kUnstopped = 23211,
              kChargeRatio = 23210, kSecondary = 23218;
// Statistics of the chosen distribution and its unit.
constexpr int kMean = 23701, kPeak = 23702, kFwhm = 23703, kSigma = 23704, kUnit = 23705;
// INTO this BLOCK: rates lost in the block (pps) and the block's own transmissions (%).
constexpr int kLost = 23209, kLostChargeStates = 23208, kLostAllReactions = 23243;
constexpr int kOwnTotal = 23207, kOwnXSpace = 23206, kOwnYSpace = 23205, kOwnXAngular = 23204,
              kOwnYAngular = 23200;
constexpr int kOwnUnreacted = 23203, kOwnChargeRatio = 23201, kOwnUnstopped = 23202, kOwnSecondary = 23219;
constexpr int kMaterialLabelFirst = 23220, kMaterialLabelLast = 23225;   // labels and units of the three
constexpr int kSecondaryLabel = 23226, kSecondaryUnit = 23227;
constexpr int kChargeLabelFirst = 23228, kChargeLabelLast = 23231;       // labels of the charge-state rows
// Energy loss in the block (MeV): the frame label, the four labels, the four values, the "Plot" button.
constexpr int kEnergyLossFrame = 23720, kEnergyLossLabelFirst = 23721, kEnergyLossLabelLast = 23724;
constexpr int kLossMean = 23708, kLossPeak = 23709, kLossFwhm = 23710, kLossSigma = 23711;
constexpr int kPlot = 23715;
} // namespace ratecell

// What the rates depend on besides the line and the store.
struct RateDialogSettings {
    double intensity_pps = 0.0;     // beam intensity
    int currentMechanism = 0;       // the option record's current production mechanism
    bool chargeStatesOn = false;    // [Display] "ChargeState"
};

class RateDialogModel {
public:
    static constexpr int kQuantityCount = 15;
    static constexpr int kListCapacity = 100;   // store indices each list keeps (the pass stops at 99)
    // "X [mm]" ... "Length [m]", and their units.
    static const char* QuantityName(int quantity);
    static const char* QuantityUnit(int quantity);

    RateDialogModel();

    // Which setting is shown: the store entry at shownIndex when it lies in the store, else the working
    // fragment.
    int shownIndex = -1;
    RateDialogSettings settings;

    // Rebuilds the lists in one pass over the store: entries of the nucleus (same Z and A) go to the nucleus
    // list, those that also have the mechanism to the mechanism list; the pass stops once the nucleus list
    // holds 99 entries.
    void BuildLists(const CalculatedFragmentStore& store, const Celement& nucleus, int mechanism);
    const std::vector<int>& MechanismList() const { return m_mechanismList; }
    const std::vector<int>& NucleusList() const { return m_nucleusList; }

    // Fills every cell for the block blockIndex steps (NextEnabledBlockSkipFit) after the head and the
    // quantity 0..14. workingFragment: what an index outside the store shows (may be null: all 0).
    void Refresh(BeamLine& line, CalculatedFragmentStore& store, Ccalc* workingFragment, int blockIndex,
                 int quantity);

    // Every id the model fills, in a fixed order.
    static const std::vector<int>& Ids();
    // The text of a cell ("" for an id the model does not fill) and whether it is shown.
    const std::string& Text(int id) const;
    bool IsVisible(int id) const;

    // After Refresh: the block shown (null past the end of the line), the setting's rate entering it (pps),
    // and the energy-loss distribution in it (HasEnergyLoss: a material, with a mean loss above 0).
    BLOCK* Block() const { return m_block; }
    double EnteringRate() const { return m_entering; }
    bool HasEnergyLoss() const { return m_hasEnergyLoss; }
    distribution2& EnergyLoss() { return m_energyLoss; }

private:
    struct Cell {
        std::string text;
        bool visible = true;
    };
    Cell& cell(int id);
    void set(int id, std::string text) { cell(id).text = std::move(text); }
    void hide(int id) { cell(id).visible = false; }
    void percent(int id, double fraction);
    void rate(int id, double pps);
    void share(int id, double pps, double total);
    void showStatistics(BLOCK* block, Ccalc* fragment, int quantity);
    void showEnergyLoss(BLOCK* block, Ccalc* fragment);

    std::vector<Cell> m_cells;   // in the order of Ids()
    std::vector<int> m_mechanismList;
    std::vector<int> m_nucleusList;
    BLOCK* m_block = nullptr;
    int m_stage = 0;               // the block's stage (its charge-state index)
    double m_entering = 0.0;
    bool m_hasEnergyLoss = false;
    distribution m_work;           // the chosen distribution, converted
    distribution m_energy;         // incoming energies, on the way to the energy loss
    distribution2 m_energyLoss;
};

} // namespace zefo
