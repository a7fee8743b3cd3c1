#pragma once
// The distributions a fragment brings into a secondary-target block (a matter block marked as secondary
// target), and those a nucleus made in the block takes out of it. Five coordinates: 0 X angle (mrad),
// 1 Y angle (mrad), 2 X position (mm), 3 Y position (mm), 4 energy (MeV/u). Each has a statistics record;
// which coordinates also keep a distribution depends on the secondary-target method ([SecTarget] "method":
// 0 distributions, 1 Gaussian statistics, 2 full distribution sets), and with method 2 the whole
// distribution set of the fragment at the block is kept.
#include "nucdata/distrFour.h"
#include "numerics/distribution.h"

#include <array>
#include <optional>

namespace zefo {

struct s_ST_option;

// Mean, width and range of one coordinate.
struct s_distr_stat {
    double mean = 0.0;
    double sigma = 1.0;
    double lower = 0.0;   // lower end of the range
    double upper = 0.0;   // upper end of the range

    // lower = min(a, b), upper = max(a, b).
    void Set(double mean_, double sigma_, double a, double b);
    // Adds w to the width in quadrature and to both ends of the range.
    void Widen(double w);
    // Mean, standard deviation and the range of the positive part of d; false (record unchanged) when d
    // has no positive value.
    bool Fill(distribution& d);
    bool operator==(const s_distr_stat&) const = default;
};

class Trans2block {
public:
    enum Coordinate { kAngleX = 0, kAngleY = 1, kX = 2, kY = 3, kEnergy = 4, kCoordinates = 5 };
    static constexpr int kFullSetMethod = 2;

    // The layout of method (0, 1 or 2) with distributions of bins bins over -1..1: the angles with methods
    // 0 and 2 (and 1 withDistributions), the positions with method 0 (and 1 withDistributions), the energy
    // with methods 0 and 1; the full set (mode 2 of distrFour) with method 2.
    Trans2block(int method, int bins, bool withDistributions);
    // The layout of the secondary-target options.
    Trans2block(const s_ST_option& options, bool withDistributions);

    // Copies distributions (made or dropped as other has them), statistics and the full set.
    void Assign(const Trans2block& other) { *this = other; }

    // Coordinate index takes the shape of d (resampled over d's range, integral 1) when it keeps a
    // distribution, and its statistics record is filled from d; an X-angle upper end above 1e10 becomes
    // 1000. -1 for an index outside 0..4 (nothing changes), else 1.
    int SetCoordinate(distribution& d, int index);

    int Method() const { return m_method; }
    bool HasDistribution(int index) const
    {
        return distributions[static_cast<std::size_t>(index)].has_value();
    }
    distribution& Distribution(int index) { return *distributions[static_cast<std::size_t>(index)]; }
    s_distr_stat& Statistics(int index) { return statistics[static_cast<std::size_t>(index)]; }
    const s_distr_stat& Statistics(int index) const { return statistics[static_cast<std::size_t>(index)]; }

    std::optional<distrFour> set;                                  // method 2 only
    std::array<std::optional<distribution>, kCoordinates> distributions;
    std::array<s_distr_stat, kCoordinates> statistics;

private:
    int m_method = 0;
};

// The widest X-angle range end that a statistics record keeps; beyond it the end is taken as 1000 mrad.
constexpr double kWidestAngleEnd_mrad = 1e10;
constexpr double kReplacedAngleEnd_mrad = 1000.0;

// dest takes the shape of source: source's range with dest's bin count, filled by linear interpolation
// (negative values 0) and normalised to integral 1. An empty source clears dest. Returns source's integral
// over the new grid before normalisation.
double TakeShapeOf(distribution& dest, const distribution& source);

} // namespace zefo
