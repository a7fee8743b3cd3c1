#pragma once
// Gamma rays of the isomeric states of the calculated fragments: which rays count (those of nuclei in the
// store, with a positive detected product), the spectrum the plot shows (one Gaussian line per ray at the
// detector's resolution, and a reference level of gammas per fragment) and the ".gamma" text file.
#include "numerics/distribution.h"

#include <functional>
#include <string>
#include <vector>

namespace zefo {

class CalculatedFragmentStore;
class Celement;
struct s_gamma_detector;

// One counted ray and the rate of its nucleus.
struct IsomerGammaRay {
    std::string name;            // the nucleus ("208Pb")
    std::string plotName;        // its name in plot labels
    int A = 0, Z = 0;
    double energy_keV = 0.0;
    double halfLife_us = 0.0;
    double ratioTimesIntensity = 0.0;   // A: isomeric ratio x gamma intensity
    double efficiency = 0.0;            // B: detector efficiency at the energy
    double gateFraction = 0.0;          // C: share of the decays inside the acquisition gate
    double product = 0.0;               // A x B x C, detected gammas per implanted fragment
    double fragmentRate_pps = 0.0;      // the nucleus's rate at the end of the line (all charge states)
};

// The rays of every isomer of the store whose nucleus was calculated (and is filter's, when given), in
// isomer and ray order, leaving out rays with a product of 0 or less. Each takes the rate of its
// nucleus's first store entry.
std::vector<IsomerGammaRay> CountedIsomerRays(const CalculatedFragmentStore& store, const Celement* filter);

// Detector resolution (keV): sigma = 0.00031623 E + 0.6401, at least 0.1.
double IsomerGammaSigma_keV(double energy_keV);

struct IsomerGammaSpectrum {
    std::vector<distribution> curves;   // one line per ray (32 bins over +-6 sigma), the reference last
    std::vector<std::string> labels;
    std::vector<double> weights;        // line peak heights (1/s/keV); 1 for the reference
    double gammaRate = 0.0;             // G: sum of product x rate over the rays (1/s)
    double referenceRate = 0.0;         // R: integral of the reference curve (1/s)
    double yLow = 1e50, yHigh = -1e50;  // extent of the peaks and of the positive reference values
};

// The spectrum of the rays; runningSum: summed rate of the stored fragments (pps). progress (0..100) is
// called before each line.
IsomerGammaSpectrum BuildIsomerGammaSpectrum(const std::vector<IsomerGammaRay>& rays, s_gamma_detector& detector,
                                             double runningSum, const std::function<void(int)>& progress = {});

// The ".gamma" file: two header lines, then one tab-separated line per ray.
std::string IsomerGammaFileText(const std::vector<IsomerGammaRay>& rays);

} // namespace zefo
