#pragma once
// A decay chain of the radiation-residue calculator: one slot per nuclide of a list (or of the whole chart),
// the elements linked into a decay network by their decay modes and branching ratios, the yield vector the
// integrators solve, and the right-hand side of the decay-chain equations. Everything is sized once at
// construction; the derivative allocates nothing.
#include "nucdata/RadElement.h"

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace zefo {

struct s_option;

class Radiation {
public:
    // list: nuclide codes ended by a value <= 0 (null: every nuclide of Z 1..100, N 0..199 whose status is
    // not 0). A list code gets a slot only when the status of its nuclide is positive. settings: the
    // half-life bounds (as HalfLifeBounds keeps them) and the conservation switch.
    Radiation(const std::int16_t* list, const DecayChainSources& sources, const s_option& settings);
    Radiation(const std::vector<std::int16_t>& list, const DecayChainSources& sources,
              const s_option& settings);

    // T12min and T12max (s) of the settings as the chain uses them: T12min clamped to 1e-20..1e19, T12max
    // to 1e-19..1e20, exchanged when T12max < T12min. The owner of the settings stores them back.
    static std::pair<double, double> HalfLifeBounds(const s_option& settings);
    // Re-reads the bounds: lambdaMin = ln2 / T12max, lambdaMax = ln2 / T12min (HalfLifeBounds). Also takes
    // the settings' conservation switch.
    void SetHalfLifeBounds(const s_option& settings);
    void SetLambdaMax(double value) { lambdaMax = value; }
    void SetConservation(bool on) { m_conservation = on; }

    // The slot of (Z, N), or kNoSlot (also for Z outside 1..100 or N outside 0..199).
    int SlotOf(int Z, int N) const;
    int SlotOfCode(int code) const;
    int CodeOf(int slot) const { return slot >= 0 && slot < count ? codes[static_cast<std::size_t>(slot)] : kNoSlot; }
    const RadElement& element(int slot) const { return elements[static_cast<std::size_t>(slot)]; }
    RadElement& element(int slot) { return elements[static_cast<std::size_t>(slot)]; }

    void ResetRatesAndYields();
    // Every yield below threshold (a negative threshold counts as 0) becomes 0, negative ones included.
    void ZeroBelow(double threshold);
    double TotalYield() const;
    // Decays per second: lambda * y over the slots with y > 0 and lambda > lambdaMin.
    double Activity() const;
    // Counts the slots with y > 0 into residueCount; with a list, appends their codes in slot order.
    int CollectResidues(std::vector<std::int16_t>* list = nullptr);

    // dy/dt of the decay chains at t for the yields y (count entries each).
    void DecayChainDerivative(double t, const double* yields, double* dydt);

    // State of the chain, named as the calculation reads them.
    std::vector<double> y;          // atoms per slot: the integrators' state vector
    double irradiationEnd = 0.0;    // s: the implantation rates feed the chain before this time
    double endTime = 0.0;           // s
    int residueCount = 0;
    std::vector<std::int16_t> codes;   // slot -> nuclide code
    // nuclide code -> slot (kNoSlot); not "slots", which Qt takes as a keyword
    std::vector<std::int16_t> slotOfCode;
    std::vector<RadElement> elements;  // one per slot
    int count = 0;
    double lambdaMin = 0.0;   // 1/s: elements at or below count as stable
    double lambdaMax = 0.0;   // 1/s: elements above are eliminated (decay at once)

    // Derivative calls since construction (for the benchmark and the tests).
    long long derivativeCalls = 0;

private:
    void build(const std::int16_t* list, std::size_t listLength, const DecayChainSources& sources,
               const s_option& settings);
    // Hands x to the daughter slot d of an eliminated element; an eliminated daughter passes it on at once,
    // at most kMaxForwardDepth generations deep (the decay network may hold loops such as beta+ / beta-).
    void giveToDaughter(int d, double x, double* dydt, int depth);
    void forwardEliminatedRate(int j, double* dydt, int depth);
    bool eliminated(int slot) const { return elements[static_cast<std::size_t>(slot)].lambda > lambdaMax; }

    std::vector<double> m_forward;   // F: implantation rates still to be forwarded, count zeros
    bool m_conservation = true;
};

// The implanted-isotope list shared by the calculator and its list dialog: the stored name (empty: none;
// a relative name lies in the user folder's "files"), the number of valid rows and their total rate.
struct ImplantedListState {
    std::string fileName;
    int rows = 0;
    double totalRate = 0.0;   // pps
    int skipped = 0;          // lines of the last count that were not valid rows
};

// The two chains of the radiation-residue calculator and its list file; the calculation state owns one.
struct RadiationChains {
    std::unique_ptr<Radiation> chart;     // the whole chart, built on first use and kept
    std::unique_ptr<Radiation> residue;   // rebuilt by every calculation
    ImplantedListState list;
    // The calculator window's choices, kept between its openings: the implantation mode (0 one nucleus,
    // 1 the list file, 2 a detector block) and the position of the detector block among the listed ones.
    int implantMode = 0;
    int detectorIndex = 1;
};

} // namespace zefo
