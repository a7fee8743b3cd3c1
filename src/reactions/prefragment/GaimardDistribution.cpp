#include "reactions/prefragment/GaimardDistribution.h"

#include <algorithm>
#include <cmath>

namespace zefo {

namespace {

constexpr int kOrder = 3;                   // interpolation order of the folds and re-binnings
constexpr double kBottomValue = 0.001;      // one hole's relative weight at the bottom of the well
constexpr double kNoExcitation_MeV = 1e-4;  // centre of the zero-width rectangle of no hole

// Cuts the tail of rounding noise after a fold: from the maximum upwards, the first point that rises
// again or is 0 ends the distribution, which is re-binned onto [0, x(j - 1)].
void cutNoiseTail(distribution& h)
{
    const int n = h.GetNumberOfBins();
    for (int j = h.ArgMax() + 1; j <= n; ++j) {
        const double v = h.GetBin(j);
        if (v > h.GetBin(j - 1) || v == 0.0) {
            const double end = h.GetX(j - 1);
            if (end > 0.0)
                h.Rebin(distribution(0.0, end, n), kOrder, false);
            return;
        }
    }
}

} // namespace

GaimardDistribution::GaimardDistribution(double holeDepth_MeV)
{
    m_holes.reserve(kTabulatedHoles);
    for (int k = 0; k < kTabulatedHoles; ++k)
        m_holes.emplace_back(0.0, 1.0, kBins);
    build(holeDepth_MeV);
}

void GaimardDistribution::build(double holeDepth_MeV)
{
    m_holeDepth = holeDepth_MeV;
    // Ref: Nucl. Phys. A 531 (1991) 709: a hole's energy falls linearly from
    // the Fermi surface to the bottom of the potential, mean Eh / 3 (13.3 MeV per hole for Eh = 40 MeV).
    m_holes[0].SetLinearRamp(0.0, 1.0, holeDepth_MeV, kBottomValue);
    for (int k = 1; k < kTabulatedHoles; ++k) {
        distribution previous(m_holes[static_cast<std::size_t>(k) - 1]);
        distribution* pair[2] = {&m_holes[0], &previous};
        distribution& h = m_holes[static_cast<std::size_t>(k)];
        h.FoldMany(2, pair, kOrder, false, 0);
        // A first point emptied by the fold is continued from the next two.
        if (h.GetBin(0) == 0.0 && h.GetBin(2) != 0.0)
            h.SetBin(0, h.GetBin(1) * h.GetBin(1) / h.GetBin(2));
        cutNoiseTail(h);
    }
    distribution& six = m_holes[kTabulatedHoles - 1];
    m_meanPerHole = six.Mean() / kTabulatedHoles;
    m_sigmaPerHole = six.Sigma() / std::sqrt(static_cast<double>(kTabulatedHoles));
}

void GaimardDistribution::Fill(int n, double holeDepth_MeV, distribution& out)
{
    if (holeDepth_MeV != m_holeDepth)
        build(holeDepth_MeV);
    if (n < 1) {
        out.SetRectangle(0.0, kNoExcitation_MeV);
        return;
    }
    if (n <= 2) {
        distribution& h = m_holes[static_cast<std::size_t>(n) - 1];
        const double low = h.Low(), high = h.High();
        out.SetRange(0.0, n * m_holeDepth);
        for (int i = 0; i <= out.GetNumberOfBins(); ++i)
            out.SetBinNonNegative(i, h.Interpolate(std::clamp(out.GetX(i), low, high), kOrder, false));
        return;
    }
    const double mean = n * m_meanPerHole;
    const double sigma = std::sqrt(static_cast<double>(n)) * m_sigmaPerHole;
    out.SetGaussRange(std::max(mean - 7.0 * sigma, 0.001), mean + 3.0 * sigma, mean, sigma);
}

} // namespace zefo
