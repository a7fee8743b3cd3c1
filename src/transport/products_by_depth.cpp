#include "transport/products_by_depth.h"

#include "beamline/BLOCK_Cible.h"
#include "beamline/BeamLine.h"
#include "beamline/LineSetup.h"
#include "beamline/MatrixKinem.h"
#include "nucdata/Cproj.h"
#include "nucdata/range_energy.h"
#include "numerics/distribution.h"
#include "transport/CalculationContext.h"
#include "transport/Ccalc.h"
#include "transport/kinematics_matrix_fill.h"
#include "transport/target_steps.h"

#include <algorithm>
#include <cmath>

namespace zefo {

namespace {

// The kinematic ends are evaluated at kDepthNodes depths from the entrance (0) to the exit (t) and taken
// linearly between them at the kDepthsPerInterval depths laid in each interval (64 depths in all: the
// spectrum's depth spread moves by about a bin of the spectrum from one to the next).
constexpr int kDepthNodes = 9;
constexpr int kDepthsPerInterval = 8;
constexpr int kLaidDepths = (kDepthNodes - 1) * kDepthsPerInterval;
// Per node: the beam's energy, its slope on the beam's entrance energy, the kinematic low end and span there.
constexpr int kNodeFields = 4;
constexpr double kEntranceStep = 1e-3;     // relative step of the entrance energy for the slope
constexpr double kNarrowestSpan = 1e-9;    // relative: a kinematic span narrower than this is one energy

// Adds mass spread evenly over the energies a..b to the points of out (values, bins + 1 points from low by
// step): each point gets the share of the interval that falls into its cell (half a step either side of
// it), as a density. What lies beyond the first or the last point's cell piles onto that point.
void deposit(double* values, int bins, double low, double step, double a, double b, double mass)
{
    double ua = (a - low) / step + 0.5, ub = (b - low) / step + 0.5;   // cell j spans [j, j + 1)
    if (ua > ub)
        std::swap(ua, ub);
    if (!(ub - ua > 1e-9)) {
        const int j = std::clamp(static_cast<int>(std::floor(ua)), 0, bins);
        values[j] += mass / step;
        return;
    }
    const double density = mass / ((ub - ua) * step);
    const int first = std::clamp(static_cast<int>(std::floor(ua)), 0, bins);
    const int last = std::clamp(static_cast<int>(std::floor(ub)), 0, bins);
    for (int j = first; j <= last; ++j) {
        const double from = j == 0 ? ua : std::max(ua, static_cast<double>(j));
        const double to = j == bins ? ub : std::min(ub, j + 1.0);
        if (to > from)
            values[j] += density * (to - from);
    }
}

// The energy below which lies the share u (0..1) of a spectrum, from its cumulative trapezoids.
double quantile(const distribution& d, const double* cumulative, double u)
{
    const int n = d.GetNumberOfBins();
    const double target = u * cumulative[n];
    int j = 0;
    while (j < n - 1 && cumulative[j + 1] < target)
        ++j;
    while (j < n - 1 && !(cumulative[j + 1] > cumulative[j]))
        ++j;
    const double rise = cumulative[j + 1] - cumulative[j];
    const double f = rise > 0.0 ? std::clamp((target - cumulative[j]) / rise, 0.0, 1.0) : 0.0;
    return d.GetX(j) + f * d.GetStep();
}

// The cumulative trapezoid areas of a spectrum's points (negative values as 0) into c (n + 1 values).
void cumulate(const distribution& d, double* c)
{
    const int n = d.GetNumberOfBins();
    c[0] = 0.0;
    for (int i = 0; i < n; ++i)
        c[i + 1] = c[i] + 0.5 * (std::max(d.GetBin(i), 0.0) + std::max(d.GetBin(i + 1), 0.0)) * d.GetStep();
}

} // namespace

KinematicSpectrumLaid LayKinematicSpectrumBehindTarget(const CalculationContext& c, const Ccalc& F,
                                                        MatrixKinem& matrix, double beamSpread_MeVu,
                                                        distribution& out, KinematicSpectrumWorkspace& work)
{
    KinematicSpectrumLaid laid;
    const BLOCK_Cible* targetBlock = c.line().TargetBlock();
    const distribution* spectrum = matrix.GetDistribution();
    if (!targetBlock || !c.setup.projectile || !spectrum)
        return laid;
    const Cproj& projectile = *c.setup.projectile;
    const Compound& target = targetBlock->Material();
    const double t = std::max(target.GetThicknessUnit3(), 0.0);
    const double Ep = projectile.GetEnergy();
    const distribution& made = *spectrum;
    const int n = made.GetNumberOfBins();
    if (n < 1 || !(Ep > 0.0))
        return laid;

    // The made spectrum's points as places u between the kinematic ends of the fill (0 at the low end, 1 at
    // the high end: u = (1 + cos theta*) / 2), and the share of the products between each two of them. A
    // fill at its reaction's threshold has no span (every product at one energy): the products are then
    // taken as emitted isotropically in the centre of mass, evenly spread in u.
    const KinematicEnergySpan fill = EnergySpanAtEnergy(c, matrix, matrix.GetReferenceEnergy());
    const double fillWidth = fill.high_MeVu - fill.low_MeVu;
    laid.fromFill = fillWidth > kNarrowestSpan * std::max(std::fabs(fill.high_MeVu), 1.0);
    std::vector<double>& points = work.points;
    points.resize(2 * static_cast<std::size_t>(n + 1));
    double total = 0.0;
    for (int i = 0; i <= n; ++i) {
        const auto k = 2 * static_cast<std::size_t>(i);
        if (laid.fromFill) {
            // Points beyond the ends are the spectrum's smoothing: nothing is made there.
            points[k] = std::clamp((made.GetX(i) - fill.low_MeVu) / fillWidth, 0.0, 1.0);
            points[k + 1] = i < n ? 0.5 * (std::max(made.GetBin(i), 0.0) + std::max(made.GetBin(i + 1), 0.0))
                                        * std::fabs(made.GetStep())
                                  : 0.0;
        } else {
            points[k] = static_cast<double>(i) / n;
            points[k + 1] = i < n ? 1.0 : 0.0;
        }
        total += points[k + 1];
    }
    if (!(total > 0.0))
        return laid;
    const auto u = [&](int i) { return points[2 * static_cast<std::size_t>(i)]; };
    const auto share = [&](int i) { return points[2 * static_cast<std::size_t>(i) + 1] / total; };

    // The kinematic ends at each depth node with the beam's energy there and its slope on the entrance
    // energy (a beam that enters with dE more is dE S(e) / S(E_entrance) faster at the depth: its spread
    // widens as it slows).
    LayerEnergyLoss beamIn(c.options, c.nuclear, projectile, target);
    LayerEnergyLoss productIn(c.options, c.nuclear, F, target);
    std::vector<double>& nodes = work.nodes;
    nodes.resize(kNodeFields * static_cast<std::size_t>(kDepthNodes));
    const double h = kEntranceStep * Ep;
    for (int k = 0; k < kDepthNodes; ++k) {
        double* node = nodes.data() + kNodeFields * static_cast<std::size_t>(k);
        const double z = t * k / (kDepthNodes - 1);
        const double e = beamIn.After(Ep, z);
        node[0] = e;
        node[1] = (beamIn.After(Ep + h, z) - beamIn.After(Ep - h, z)) / (2.0 * h);
        const KinematicEnergySpan span =
            e > 0.0 ? EnergySpanAtEnergy(c, matrix, KinematicsReactionEnergy(c, e)) : KinematicEnergySpan{};
        node[2] = span.low_MeVu;
        node[3] = span.high_MeVu - span.low_MeVu;
    }

    // Per laid depth (uniform over the target, from the entrance): the least energy that carries a product
    // out (-1: the beam has stopped before, nothing is made there), dE_made / dE_entrance at the low end and
    // its change per unit of u, then per point of the made spectrum its made and exit energy.
    constexpr int kRowHead = 3;
    const std::size_t perDepth = kRowHead + 2 * static_cast<std::size_t>(n + 1);
    std::vector<double>& exits = work.exits;
    exits.resize(perDepth * kLaidDepths);
    double low = 1e300, high = -1e300;
    int depths = 0;
    for (int k = 0; k + 1 < kDepthNodes; ++k) {
        const double* a = nodes.data() + kNodeFields * static_cast<std::size_t>(k);
        const double* b = a + kNodeFields;
        const bool valid = a[0] > 0.0 && b[0] > 0.0;
        // The low end's and the span's slopes on the beam's energy between the two nodes.
        const double de = b[0] - a[0];
        const double lowSlope = de != 0.0 ? (b[2] - a[2]) / de : 0.0;
        const double widthSlope = de != 0.0 ? (b[3] - a[3]) / de : 0.0;
        for (int s = 0; s < kDepthsPerInterval; ++s) {
            double* row = exits.data() + perDepth * static_cast<std::size_t>(k * kDepthsPerInterval + s);
            row[0] = -1.0;
            if (!valid)
                continue;
            ++depths;
            const double f = (s + 0.5) / kDepthsPerInterval;
            const double behind = t - t * (k + f) / (kDepthNodes - 1);
            const double entranceSlope = a[1] + f * (b[1] - a[1]);
            const double lo = a[2] + f * (b[2] - a[2]);
            const double width = a[3] + f * (b[3] - a[3]);
            const double least = behind > 0.0 ? productIn.EnergyFromRange(behind) : 0.0;
            row[0] = least;
            row[1] = entranceSlope * lowSlope;
            row[2] = entranceSlope * widthSlope;
            double* energies = row + kRowHead;
            if (behind > 0.0)
                productIn.StartSweep(behind);
            for (int i = 0; i <= n; ++i) {
                const double m = lo + u(i) * width;
                const double E = m > least ? (behind > 0.0 ? productIn.AfterInSweep(m) : m) : 0.0;
                energies[2 * i] = m;
                energies[2 * i + 1] = E;
            }
            // The energies the products of this depth leave with (of the intervals that hold some).
            for (int i = 0; i < n; ++i) {
                if (!(share(i) > 0.0) || !(energies[2 * i + 3] > 0.0))
                    continue;
                high = std::max(high, energies[2 * i + 3]);
                low = std::min(low, energies[2 * i + 1] > 0.0 ? energies[2 * i + 1] : 0.0);
            }
        }
    }
    if (depths == 0 || !(high > 0.0))
        return laid;
    if (!(high > low))
        high = low + 1e-6 * std::max(low, 1.0);

    // Each interval of each depth spread evenly over the energies its products leave with (those below the
    // least energy stop), on the bins of out from the energy from; the share that leaves and the spread of
    // the beam carried out, summed.
    double left = 0.0, spread2 = 0.0;
    const auto lay = [&](double from) {
        out.SetRange(from, high);
        out.Clear();
        double* const values = out.GetValues();
        const int bins = out.GetNumberOfBins();
        const double step = out.GetStep();
        left = 0.0;
        spread2 = 0.0;
        for (int d = 0; d < kLaidDepths; ++d) {
            const double* row = exits.data() + perDepth * static_cast<std::size_t>(d);
            const double least = row[0];
            if (least < 0.0)
                continue;
            const double* energies = row + kRowHead;
            for (int i = 0; i < n; ++i) {
                double mass = share(i);
                const double ma = energies[2 * i], Ea = energies[2 * i + 1];
                const double mb = energies[2 * i + 2], Eb = energies[2 * i + 3];
                if (!(mass > 0.0) || !(Eb > 0.0))
                    continue;
                double madeFrom = ma, exitFrom = Ea;
                if (!(Ea > 0.0)) {   // the products below the least energy stop
                    madeFrom = std::max(least, ma);
                    exitFrom = 0.0;
                    mass *= mb > ma ? std::clamp((mb - madeFrom) / (mb - ma), 0.0, 1.0) : 1.0;
                }
                deposit(values, bins, from, step, exitFrom, Eb, mass);
                left += mass;
                // dE_exit / dE_entrance: the made energy's slope on the beam's entrance energy at the
                // interval's middle, times the layer's dE_exit / dE_made over the interval.
                const double madeSlope = row[1] + 0.5 * (u(i) + u(i + 1)) * row[2];
                const double exitSlope = mb > madeFrom ? (Eb - exitFrom) / (mb - madeFrom) : 1.0;
                spread2 += mass * madeSlope * madeSlope * exitSlope * exitSlope;
            }
        }
        out.ResetStatistics();
    };
    lay(low);
    // A spectrum laid from 0 MeV/u for a few slow products: laid again from where its negligible lowest part
    // ends (that part piles onto the lowest point).
    if (low <= 0.0) {
        if (const int first = NegligibleLowPartEnd(out.GetValues(), out.GetNumberOfBins()); first > 0)
            lay(out.GetX(first - 1));
    }
    if (!(left > 0.0))
        return laid;
    out.NormalizeTo(1.0);
    laid.leaves = std::min(left / depths, 1.0);
    laid.beamSpread_MeVu = beamSpread_MeVu * std::sqrt(spread2 / left);
    return laid;
}

int CarryMatrixBehindTarget(MatrixKinem& matrix, const distribution& survivors,
                            const KinematicSpectrumLaid& laid, KinematicSpectrumWorkspace& work)
{
    const distribution* spectrum = matrix.GetDistribution();
    if (!spectrum)
        return -779;
    const distribution& made = *spectrum;
    const int n = made.GetNumberOfBins();
    const int m = survivors.GetNumberOfBins();
    std::vector<double>& table = work.table;
    table.resize(3 * static_cast<std::size_t>(n + 1) + static_cast<std::size_t>(m + 1));
    double* from = table.data();
    double* to = from + (n + 1);
    double* madeShare = to + (n + 1);
    double* leftShare = madeShare + (n + 1);
    cumulate(made, madeShare);
    cumulate(survivors, leftShare);
    const double stops = std::clamp(1.0 - laid.leaves, 0.0, 1.0);
    const bool any = madeShare[n] > 0.0 && leftShare[m] > 0.0 && stops < 1.0;
    // Without the order of the products (a fill with every product at one energy) they all go to the
    // survivors' middle.
    const double middle = any ? quantile(survivors, leftShare, 0.5) : -1.0;
    for (int i = 0; i <= n; ++i) {
        from[i] = made.GetX(i);
        if (!laid.fromFill) {
            to[i] = middle;
            continue;
        }
        const double q = any ? madeShare[i] / madeShare[n] : 0.0;
        const double v = any ? (q - stops) / (1.0 - stops) : -1.0;
        to[i] = v < 0.0 ? -1.0 : quantile(survivors, leftShare, std::min(v, 1.0));
    }
    // The spectrum is rebuilt from the carried cells when a later step reads it: the tune's reference pass
    // and a transport whose next block remaps the energies onto a range of their own never do.
    return matrix.CarryEnergies(from, to, n + 1, false, MatrixKinem::Rebuild::kWhenRead);
}

// A spectrum behind the target is laid again from where its lowest part holding less than kNegligibleShare
// of its area ends, when that part spans more than 1 / kCoarserThan of its bins.
int NegligibleLowPartEnd(const double* values, int bins)
{
    constexpr double kNegligibleShare = 1e-3;
    constexpr int kCoarserThan = 8;
    if (bins <= 2)
        return 0;
    double area = 0.0;
    for (int i = 0; i <= bins; ++i)
        area += std::max(values[i], 0.0);
    double below = 0.0;
    int first = 0;
    while (first < bins && below + std::max(values[first], 0.0) <= kNegligibleShare * area)
        below += std::max(values[first++], 0.0);
    return first > bins / kCoarserThan ? first : 0;
}

} // namespace zefo
