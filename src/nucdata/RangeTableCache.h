#pragma once
// The range tables of the program: for an ion Z, a material and the stopping and straggling models, the
// range R (mg/cm2) and the range variance at the 268 energies of EnergyGrid, integrated once from the
// stopping power and kept in a ring of 100 slots. Ranges, energies from ranges and energy losses are then
// interpolated from a table instead of integrating the stopping power at every call.
//
// A table is built for the mass number A_tab of its Z (the stopping library's range-grid mass), whichever
// isotope asks first; ions of the same Z and another mass share it, their ranges scaled by Mp / A_tab (range
// variances by that ratio, spreads by its square root). Only the nuclear stopping depends on the mass at a
// given energy per u; the table carries the derivative of its range with respect to ln M, so that the range
// of mass Mp is (Mp / A_tab) (R + ln(Mp / A_tab) dR/dlnM).
#include "eloss/stopping.h"
#include "nucdata/Compound.h"
#include "nucdata/energy_straggling.h"
#include "nucdata/mass_fraction_sum.h"
#include "nucdata/range_row_fits.h"
#include "nucdata/stopping_power.h"
#include "options/LayerDefaults.h"

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

namespace zefo {

class Celement;
class RangeTargetTerms;
class SharedRangeTables;
struct NuclearData;
struct Options;
struct s_option;

constexpr int kEnergyGridPoints = 268;
// E1..E268 (index 0..267), MeV/u: 0.001 up to 50000, E41 = 2.5 MeV/u.
const std::array<double, kEnergyGridPoints>& EnergyGrid();
static_assert(RangeRowFits::kRows == kEnergyGridPoints, "one fit per row of the table");

// One grid interval's increments of a table: the range, the range variance and the mass slope.
struct RangeSegment {
    double range = 0.0;
    double variance = 0.0;
    double massSlope = 0.0;
};
using RangeSegments = std::array<RangeSegment, kEnergyGridPoints>;   // intervals 1..267 (0 unused)

// Simpson's rule on kSegmentBins + 1 points per grid interval: the integration points of a table.
constexpr int kRangeSegmentBins = 10;
constexpr int kRangeIntegrationPoints = (kEnergyGridPoints - 1) * (kRangeSegmentBins + 1);
// The integration point i (0..kRangeSegmentBins) of grid interval b (1..267).
constexpr int RangeIntegrationPoint(int b, int i) { return (b - 1) * (kRangeSegmentBins + 1) + i; }

// The parts of the stopping that depend on the material's elements and the energy only, not on the ion
// (DedxTargetTermsOf: the Bethe formula's target terms, the helium stopping of the form for ions with
// electrons), at every integration point of a table: the same for the tables of all the ions in one
// material, so a cache takes them once per material. Held by the cache that made them, or by the shared
// tables of a parallel run for all its caches (never changed once made).
class RangeTargetTerms {
public:
    explicit RangeTargetTerms(const Compound& material);
    // Whether these are the terms of the material's elements (Z and mass in ingredient order, gas flag).
    bool Of(const Compound& material) const;
    // The terms of the elements at integration point `point`, for energy E; null unless the point's energy
    // is E.
    const DedxTargetTerms* At(int point, double E) const
    {
        return m_energy[static_cast<std::size_t>(point)] == E
                   ? &m_terms[static_cast<std::size_t>(point) * static_cast<std::size_t>(m_elements.count)]
                   : nullptr;
    }
    // The energy terms of the ion's side (DedxEnergyTermsOf) of element `element` (in order) at the point At
    // found: the kept ones, or above kDedxEnergyTermsPositionOnlyFrom_MeVu the kept position alone.
    DedxEnergyTerms EnergyTermsAt(int point, int element) const
    {
        const auto count = static_cast<std::size_t>(m_elements.count);
        const auto p = static_cast<std::size_t>(point);
        const auto i = static_cast<std::size_t>(element);
        if (p < m_lowPoints)
            return m_energyTerms[p * count + i];
        DedxEnergyTerms terms;
        terms.lsPosition = m_lsPosition[(p - m_lowPoints) * count + i];
        return terms;
    }

private:
    MassFractionElements m_elements;
    int m_gas;
    std::vector<double> m_energy;                  // per integration point
    std::vector<DedxTargetTerms> m_terms;          // per integration point, its elements in order
    // The energy terms in whole below kDedxEnergyTermsPositionOnlyFrom_MeVu (the first m_lowPoints points),
    // their Lindhard-Sorensen positions alone above (the others are 0 there): a smaller block of fresh memory.
    std::size_t m_lowPoints = 0;
    std::vector<DedxEnergyTerms> m_energyTerms;
    std::vector<double> m_lsPosition;
};

// What a table integrates for the ion (Z and bare-ion mass) in the material: the inverse stopping power and
// the straggling term over S^3, with the stopping and straggling models of the options taken once for all
// the table's points. The material and options (and targetTerms, when given: the material's) must outlive
// it.
struct RangeIntegrand {
    RangeIntegrand(const Options& options, int Zp, double Mp, const Compound& material,
                   const RangeTargetTerms* targetTerms = nullptr);
    struct Point {
        double E = 0.0;            // MeV/u; 0 for none
        double inverse = 0.0;      // 1 / S (mg/cm2 per MeV)
        double straggling = 0.0;   // the straggling term over S^3
    };
    // The point at energy E, integration point `point` (RangeIntegrationPoint) of the table: the material's
    // target terms there are taken when given (the same values as without them, bit for bit).
    Point At(double E, int point) const;

    // The mass slope of the stopping at E: MassFractionSum of NuclearStoppingMassSlope over the material.
    double MassSlopeAt(double E) const;

    const Compound& material;
    int Zp;
    double Mp;
    StoppingOfIon stopping;
    EnergyStragglingTerms straggling;
    const RangeTargetTerms* targetTerms;   // null: every point computes its own
    // The material's elements in use, in ingredient order, with the ion's terms in each: its dedx on the
    // target's terms (models 2 and 3) and its nuclear stopping.
    MassFractionElements elements;
    std::array<DedxOfIonInElement, Compound::kIngredients> dedxInElement;
    std::array<NuclearStoppingOfIon, Compound::kIngredients> nuclearInElement;
    bool dedxOnTerms = false;   // the model reads the target's terms
    // The straggling's ion terms, read at each point with the kept Lindhard-Sorensen position.
    StragglingIonOf stragglingIon;
};

// The increments over grid interval b (1..267) of the ion (Z and bare-ion mass) in the material, for a table
// of massNumber (RangeTableCache::Build).
RangeSegment RangeSegmentOf(const Options& options, int Zp, double Mp, int b, const Compound& material,
                            int massNumber);
// The same on the integrand. carry (may be null) holds the last point of the interval integrated before:
// taken as this interval's first where the energies agree, and replaced by this interval's last.
RangeSegment RangeSegmentOf(const RangeIntegrand& integrand, int b, int massNumber, RangeIntegrand::Point* carry);

struct RangeTable {
    int ionZ = -1;                 // clamped to 1..200 when built; -1 marks an empty slot
    int massNumber = 0;            // A_tab
    int modelKey = 0;              // EnergyLoss + 10 x EnergyStraggling at build time
    Compound material{LayerDefaults{}, 14, 0.0, 0};   // an empty slot's layer; replaced when built
    // Hash of the material's exact parts (CompositionKey): a lookup compares whole compounds only where it
    // matches.
    std::uint64_t compositionKey = 0;
    std::array<double, kEnergyGridPoints> range{};      // mg/cm2 at E(k+1) for an ion of mass A_tab
    std::array<double, kEnergyGridPoints> variance{};   // (mg/cm2)^2, cumulative
    // A_tab d(R / M)/d ln M at M = A_tab, mg/cm2: the range of mass M is (M / A_tab) (range + ln(M / A_tab) x this).
    std::array<double, kEnergyGridPoints> massSlope{};
    // The rows' interpolations for the ion masses read in this table (range_energy.cpp), made on the first
    // read of each row (in the store of the cache's rows); dropped when the slot is built again. A cache
    // belongs to one calculating thread (each session has its own), so reads may fill it.
    mutable RangeRowFits rowFits;
};

class RangeTableCache {
public:
    static constexpr int kSlots = 100;

    RangeTableCache();   // every slot empty (ion Z -1) with a silicon layer
    ~RangeTableCache();  // out of line: RangeTables(data), read at every energy loss, stays a test and a return
    RangeTableCache(const RangeTableCache&) = delete;
    RangeTableCache& operator=(const RangeTableCache&) = delete;

    // The slot of the table of this ion, material and the model options; built into the slot after the last
    // built one when none matches. Remembered as the found slot.
    int FindOrBuild(const Options& options, const Celement& ion, const Compound& material);
    // Builds the table into the slot of the ring index, with the stopping and straggling of options.
    void Build(const Options& options, const Celement& ion, const Compound& material);

    const RangeTable& Slot(int index) const { return *m_slots[index]; }
    int RingIndex() const { return m_ring; }
    // Tables built so far: a slot found before holds the same table as long as this count stays.
    std::uint64_t Builds() const { return m_builds; }
    // Tables integrated by this cache (the others were copied from the shared ones, or summed up from the
    // intervals the threads building one together integrated).
    std::uint64_t Computed() const { return m_computed; }
    int FoundIndex() const { return m_found; }

    // Shares the tables it builds with the other caches of one parallel run (the workers of a batch or area
    // calculation, all with the same options), from MakeSharedRangeTables: a table none of them holds is built
    // once for all (the others copy it, or integrate intervals of it while another thread builds it and sum it
    // up themselves). Only a table built for the very same layer (bit for bit) and ion Z is copied, so that an
    // answer is the one the cache would have built itself. Whoever hands them out makes new ones when the
    // options the tables read change.
    void ShareWith(std::shared_ptr<SharedRangeTables> tables) { m_shared = std::move(tables); }
    const std::shared_ptr<SharedRangeTables>& Shared() const { return m_shared; }

private:
    // Fills the ring slot with the table of the ion, material and options: copied from the shared tables, or
    // built (and then offered to them).
    void buildOrCopy(const Options& options, const Celement& ion, const Compound& material);
    // The ring slot, about to take another table: counted as built, its row fits forgotten.
    RangeTable& renewRingSlot();
    // Fills the ring slot with the table of the ion Z and material made of its intervals' increments;
    // integrated: counted as a table this cache integrated (not one whose intervals were mostly the shared
    // tables' of another thread's build).
    void buildFromSegments(const Options& options, int ionZ, const Compound& material, const RangeSegments& segments,
                           bool integrated);
    // The target's terms of the material at the integration points, made on first use unless make is false;
    // null for the models that do not read them, when not made, and while another cache of a parallel run
    // makes them (a table is integrated without them: the same values).
    const RangeTargetTerms* targetTermsOf(const Options& options, const Compound& material, bool make);

    // The row fits of all the slots' tables, packed in the order they are made (before the slots: they
    // point into it).
    RangeRowStore m_rowStore{kSlots * kEnergyGridPoints};
    std::array<std::unique_ptr<RangeTable>, kSlots> m_slots;
    int m_ring = 0;    // the slot built last
    int m_found = 0;         // the slot the last lookup returned
    int m_foundBefore = 0;   // the one returned before it, when another
    std::uint64_t m_builds = 0;
    std::uint64_t m_computed = 0;
    std::shared_ptr<SharedRangeTables> m_shared;   // null: this cache builds every table itself
    // The target's terms of the materials met last (a few: a line has few materials); those of shared tables
    // are the shared ones.
    std::vector<std::shared_ptr<const RangeTargetTerms>> m_targetTerms;
};

// Hash of the parts of a compound that Compound::SameComposition compares exactly (the ingredients used,
// their Z, N and atoms, the gas flag, the main ingredient): equal for any two compounds it calls the same.
std::uint64_t CompositionKey(const Compound& material);

// Model key of the options: EnergyLoss + 10 x EnergyStraggling.
int RangeTableModelKey(const s_option& option);

// Empty tables for the caches of one parallel run to share (RangeTableCache::ShareWith).
std::shared_ptr<SharedRangeTables> MakeSharedRangeTables();

// The range tables of data, made on first use.
RangeTableCache& RangeTables(NuclearData& data);

} // namespace zefo
