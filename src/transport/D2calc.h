#pragma once
// A nucleus produced in a secondary-target block: one production entry (P2D) per arriving fragment that
// makes it there, and their summary: rate-weighted cross section, summed rate, energy statistics, position
// spreads, the summed distributions and, with the full-set method, the production matrix. D2calcArray
// holds the produced nuclei of one such block; production mechanism 9 + k reads the list of secondary
// target k.
// Units: energies MeV/u, rates pps, cross sections mb, spreads mm.
#include "nucdata/Celement.h"
#include "transport/D2matrix.h"
#include "transport/Trans2block.h"

#include <memory>
#include <optional>
#include <vector>

namespace zefo {

struct NuclearData;
class P2calc;
class distribution;
struct Options;
struct s_ST_option;

// The production of one nucleus from one arriving fragment.
class P2D {
public:
    // Its distributions with the Trans2block layout of these secondary-target options.
    P2D(P2calc* parent, double rate, double E, double dE, double sigma, const s_ST_option& options);

    P2D& Assign(const P2D& other)
    {
        *this = other;
        return *this;
    }
    // Entries are equal when they have the same parent.
    bool operator==(const P2D& other) const { return parent == other.parent; }

    P2calc* parent = nullptr;   // the stored arrival record (not owned)
    double E = 0.0;             // mean energy of the nucleus over the block depth
    double dE = 0.0;            // its energy width
    double rate = -1.0;         // production rate
    double sigma = 0.0;         // production cross section
    Trans2block transfer;       // its distributions (without the with-distributions flag)
};

class D2calc : public Celement {
public:
    // With the layout of the default secondary-target options (Summarize lays the nucleus out again for
    // the options it is given). The placeholder is 28Si.
    D2calc();
    explicit D2calc(const Celement& nucleus);
    D2calc(int Z, int N);
    // The same with the summed Trans2block of these secondary-target options.
    D2calc(const Celement& nucleus, const s_ST_option& options);

    D2calc& Assign(const D2calc& other);

    using Celement::SameNucleus;
    // Same Z and A; false for a missing nucleus.
    static bool SameNucleus(const D2calc* d, const Celement* nucleus);

    // Sums the entries into the totals and the summed distributions with the secondary-target options of
    // options (method, bin count); rebuild (re)makes the production matrix with the full-set method. The
    // full-set summary converts its energies to momenta with the nucleus's ion mass (the mass tables of
    // data, the ion-mass option of options). Returns the summed rate; 0 (totals 0) without entries.
    double Summarize(const Options& options, const NuclearData& data, bool rebuild);
    // The summed rate and the rate-weighted mean cross section, nothing else.
    double SumRates();

    // The number of production links (entries) of the nucleus.
    int GetPointCount() const { return static_cast<int>(entries.size()); }

    // The entry of highest rate after a summary; null before.
    const P2D* Best() const { return best >= 0 ? &entries[static_cast<std::size_t>(best)] : nullptr; }

    std::vector<P2D> entries;          // one per arriving fragment that makes the nucleus
    double sigma_x = 0.0;              // position spreads, from the parent of the strongest entry
    double sigma_y = 0.0;
    int best = -1;                     // index of the entry of highest rate; -1 before the first summary
    std::optional<D2matrix> matrix;    // production matrix (full-set method, made when asked)
    double E_mean = 0.0;               // summed energy statistics
    double E_sigma = 0.0;
    double sigma = 0.0;                // rate-weighted mean production cross section
    double rate = 0.0;                 // summed production rate
    Trans2block summed;                // the summed distributions (with the with-distributions flag)

private:
    void summarizeFullSets(const Options& options, const NuclearData& data, bool rebuild);
    void summarizeStatistics(int method);
    void summarizeDistributions();
};

class D2calcArray {
public:
    D2calc& Add(const D2calc& d);                  // stores a copy and returns it
    D2calc* Find(const Celement& nucleus);         // the entry of the nucleus, or null
    // The parent record of the first entry whose parent is the nucleus (same Z and A) and, unless
    // mechanism is -1, was made by that mechanism; null when there is none.
    P2calc* FindEntry(const Celement& nucleus, int mechanism);
    // Number of entries, over all produced nuclei, whose parent is the nucleus (same Z and A); with exact
    // also of the same mechanism and charge states (P2calc::Equals).
    int CountParents(const P2calc& nucleus, bool exact) const;
    int TotalEntries() const;                      // entries over all produced nuclei
    double TotalRate();                            // sum of D2calc::SumRates
    int GetCount() const { return static_cast<int>(m_nuclei.size()); }
    D2calc& operator[](int i) { return *m_nuclei[static_cast<std::size_t>(i)]; }
    void Flush() { m_nuclei.clear(); }             // deletes every entry

private:
    std::vector<std::unique_ptr<D2calc>> m_nuclei;
};

// Replaces the values of d by their least-squares polynomial of the given degree in x (the grid of a
// distribution2, the bin positions otherwise). With degree 1 a slope below 1e-6 of an intercept of at least
// 1e-15 is raised to 1e-6 times the intercept (a fit is never quite flat). coefficients (degree + 1 values)
// and residuals (value - fit, n + 1 values) are written when not null. weights (n + 1 values, or null for
// all): points of weight 0 or less take the fitted value but do not enter the fit. Returns PolynomialFit's
// code (1 when fitted; nothing changes otherwise).
int FitCoordinateLinear(distribution& d, int degree, double* coefficients, double* residuals,
                        const double* weights = nullptr);

} // namespace zefo
