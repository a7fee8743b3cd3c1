#pragma once
// The logic of the convolution model's settings dialog: its cells and their ranges, the values shown for
// each of the three separation-energy variants, the momentum-distribution plot of the fragment (the
// convolution against an asymmetric Gaussian) and the analysis of one convolution quantity over a range of
// nuclide chains.
//
// Settings: [Convolution] "Method" (the variant 0 Qg, 1 dSurface, 2 Qg + dSurface), "Coef0".."Coef2",
// "Shift0".."Shift2", "SigmaConvol" (MeV/c), and the fixed prefragment model's surface coefficient g
// (MeV/fm^2).
#include "base/result.h"
#include "dialogs/mechanism/FragmentationModel.h"
#include "numerics/distribution.h"
#include "reactions/kinematics/convolution_momentum.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace zefo {

class FragmentModelServices;
struct Options;

// The cells the user edits.
struct ConvolutionCells {
    double coef[3] = {3.344, 3.0, 2.936};
    double shift[3] = {0.1581, 0.1487, 0.1526};
    double sigmaConv = 91.5;   // MeV/c
    double g = 0.95;           // MeV/fm^2

    // Coefficients in 0.001..100, shifts in -10..100, SigmaConv at least 0.001, g in 0.001..100.
    bool Valid() const;
    static ConvolutionCells From(const Options& options, double g);
    void WriteTo(Options& options) const;   // all but g, which lives in the prefragment model
    bool operator==(const ConvolutionCells&) const = default;
};

// The convolution of the fragment with the variant mode; the setting is given back its value afterwards.
ConvolutionResult ConvolutionWithMode(Options& options, FragmentModelServices& models, const Celement& fragment,
                                      int mode);

namespace convolution_ids {
inline constexpr int kP0 = 15207, kVelocity = 15206, kWidthName = 15203, kCorrectedWidth = 15204,
                     kLabWidth = 15205, kModes = 15380, kSeparation = 15320, kCoef = 15330, kShift = 15390,
                     kRowWidth = 15360, kTau = 15340, kYieldMaximum = 15350, kRowPeak = 15370, kRowMean = 15396,
                     kSigmaConv = 15012, kSurface = 15013, kError = 15010, kPlot1D = 15011, kPlotAnalysis = 15209;
} // namespace convolution_ids

// The models the dialog shows beside the convolution: the settings' velocity and width models, the
// convolution replaced by DJM (5) and by Morrissey (1).
int ShownVelocityModel(const Options& options);
int ShownWidthModel(const Options& options);

// P0 (MeV/c): the fragment's momentum at the beam velocity.
double FragmentMomentumAtBeamVelocity(const FragmentationReaction& reaction, FragmentModelServices& models);
// The values above the rows: P0, the shown velocity ratio, the width model's name, its corrected reference
// width and its laboratory width.
std::vector<ShownText> ConvolutionTopValues(const FragmentationReaction& reaction, const Options& options,
                                            FragmentModelServices& models, double P0);
// Row i: separation energy, tau, peak and mean ratios, P(Ymax) = mean ratio x P0, laboratory width.
std::vector<ShownText> ConvolutionRow(const FragmentationReaction& reaction, Options& options,
                                      FragmentModelServices& models, int row, double P0);

// The momentum-distribution plot: the convolution against an asymmetric Gaussian of the shown models,
// normalised to equal areas.
struct MomentumPlotSpec {
    std::unique_ptr<distribution> convolution;
    std::unique_ptr<distribution> gauss;
    double weights[2] = {100.0, 100.0};
    std::string names[2];
    double xmin = 0.0, xmax = 0.0;   // MeV/c
    double P0 = 0.0;                 // MeV/c, marked by a band of half width 0.1
    std::string labels[3];
};
MomentumPlotSpec MomentumPlot(const FragmentationReaction& reaction, Options& options, FragmentModelServices& models,
                              int points);

// The ten quantities of the analysis plot.
inline constexpr int kAnalysisParameters = 10;
const char* AnalysisParameterName(int index);
const char* AnalysisParameterUnit(int index);
// The value of parameter index from a convolution record; -777 for an unknown index.
double AnalysisParameter(const ConvolutionResult& r, int index, double gamma);

// What the plot-type dialog chose.
struct AnalysisRequest {
    int parameter = 0;
    int fixedKind = 0;     // coordinate kinds of nucdata/nuclide_chains.h
    int runningKind = 2;
    int first = 0, last = 0;
    int parity = 0;        // 0 all, 1 odd, 2 even
    bool twoDimensional = false;
};
inline constexpr int kMaxAnalysisPoints = 10000;

struct AnalysisChain {
    int value = 0;         // the fixed coordinate
    int lo = 0, hi = -1;   // running coordinates of the members
    std::string name;      // "Z=20"
    std::vector<double> bins;   // per member, -777 where there is no nucleus
};
struct AnalysisPoint {
    double x = 0.0, y = 0.0, value = 0.0;
};
struct AnalysisPlotSpec {
    std::vector<AnalysisChain> chains;
    std::vector<AnalysisPoint> points;   // two-dimensional: each member but a chain's last with a value
    double xmin = 0.0, xmax = 0.0, ymin = 0.0, ymax = 0.0;
    double x0 = 0.0, y0 = 0.0;           // the projectile's place on the axes
    int members = 0;
    std::string title, xTitle, yTitle, labels[3];
};
// progress: percent done (may be null). Refused before any computation when the range holds more than
// kMaxAnalysisPoints nuclei.
Result<AnalysisPlotSpec> AnalysisPlot(const AnalysisRequest& request, const FragmentationReaction& reaction,
                                      Options& options, FragmentModelServices& models,
                                      const std::function<void(int)>& progress);

} // namespace zefo
