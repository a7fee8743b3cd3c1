#pragma once
// The excitation energy of a prefragment as the sum of the energies of the holes that abrasion leaves in
// the Fermi sea (Gaimard and Schmidt): one hole's energy is more likely small, falling linearly from the
// Fermi surface to the bottom of the well at the hole depth Eh, and k holes give the k-fold convolution.
// The distributions of one to six holes are tabulated; more holes follow a Gaussian with the mean and the
// variance per hole of the six-hole distribution.
//
// Energies in MeV.
#include "numerics/distribution.h"

#include <vector>

namespace zefo {

class GaimardDistribution {
public:
    static constexpr int kTabulatedHoles = 6;
    static constexpr int kBins = 256;

    // The hole distributions for the hole depth Eh.
    explicit GaimardDistribution(double holeDepth_MeV);

    // The excitation distribution of n holes into out (its bin count is kept): a zero-width rectangle at
    // 0.0001 MeV for n < 1; the tabulated distribution over [0, n Eh] for n = 1 and 2; from n = 3 on a
    // Gaussian of mean n x meanPerHole and sigma sqrt(n) x sigmaPerHole over [max(mean - 7 sigma, 0.001),
    // mean + 3 sigma]. Another hole depth rebuilds the tables first.
    void Fill(int n, double holeDepth_MeV, distribution& out);

    const distribution& holes(int k) const { return m_holes[static_cast<std::size_t>(k)]; }   // k + 1 holes
    double holeDepth() const { return m_holeDepth; }
    double meanPerHole() const { return m_meanPerHole; }
    double sigmaPerHole() const { return m_sigmaPerHole; }

private:
    void build(double holeDepth_MeV);

    std::vector<distribution> m_holes;   // kTabulatedHoles distributions of kBins bins
    double m_holeDepth = 0.0;            // MeV
    double m_meanPerHole = 0.0;          // MeV
    double m_sigmaPerHole = 0.0;         // MeV
};

} // namespace zefo
