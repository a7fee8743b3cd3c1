#pragma once
// The convolution model of a projectile fragment's longitudinal momentum distribution in the laboratory: the
// Gaussian of the fragmentation folded with an exponential tail towards low momenta (the friction of the
// abrasion stage), whose slope grows with the energy the prefragment took from the motion. Velocity model 3
// takes the peak velocity of the distribution, width model 3 its width; dialogs, plots and the Monte Carlo
// read the whole record.
//
// Momenta in MeV/c, energies per nucleon in MeV/u, slope energies in MeV.
namespace zefo {

class Celement;
struct FragmentModels;

// What one call leaves besides the distribution, in this order.
struct ConvolutionResult {
    double peakVelocityRatio = 1.0;   // beta at the refined peak momentum over the beam's
    double meanVelocityRatio = 1.0;   // beta at the mean momentum over the beam's
    double sigma = 0.0;               // from the FWHM
    double slope = 0.0;               // C: decay length of the low-momentum tail
    double slopeEnergy = 0.0;         // E_conv: the energy the slope was taken from
    double rightSigma = 0.0;          // from the half width on the high-momentum side
    double leftSigma = 0.0;           // on the low-momentum side
    double fwhm = 0.0;
    bool operator==(const ConvolutionResult&) const = default;
};

// Fills models.convolution (over the fragment's momenta at the energy E, its bin count kept) and returns
// its record, also into models.convolutionRecord when set. symmetryMode: 0 off, 1 a fragment lighter than
// half the projectile takes its mirror fragment's mean velocity, -1 the velocity "Symmetry" setting. factor
// multiplies the mean velocity (1: none). A fragment that picked up nucleons from the target gets its
// reference nucleus's distribution, scaled to its mass and shifted by the pick-up factor. Without a working
// distribution or a beam the record says the beam velocity and no width, and nothing is filled.
ConvolutionResult ConvolutionMomentumDistribution(const FragmentModels& models, const Celement& fragment,
                                                  double E, int symmetryMode, double factor);

} // namespace zefo
