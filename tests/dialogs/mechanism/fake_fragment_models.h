#pragma once
// Model services with round, recognisable answers, for the fragmentation, convolution and Friedman dialogs:
// each velocity model gives 0.9 + model / 100, each width model 80 + 10 x model, and the convolution record
// follows the [Convolution] "Method" in force, so that a test sees which variant was asked. It counts the
// convolution calls.
#include "dialogs/mechanism/FragmentationModel.h"
#include "dialogs/mechanism/fragment_model_services.h"
#include "nucdata/Celement.h"
#include "numerics/distribution.h"
#include "options/Options.h"

#include <string>
#include <vector>

namespace zefo::test {

// The text shown for control id, "<none>" when nothing is.
inline std::string TextOf(const std::vector<ShownText>& shown, int id)
{
    for (const ShownText& t : shown)
        if (t.id == id)
            return t.text;
    return "<none>";
}

class FakeFragmentModels : public FragmentModelServices {
public:
    explicit FakeFragmentModels(const Options& options) : m_options(options) {}

    double VelocityRatio(const Celement&, int model, bool) override { return 0.9 + model / 100.0; }
    double VelocityRatioInForce(const Celement& f) override { return VelocityRatio(f, m_options.option.Velocity_Method, true); }
    double RamiRatio(const Celement&) override { return 0.92; }
    double MorrisseyRatio(const Celement&) override { return 0.95; }
    double TwoBodyRatio(const Celement&, const Celement&, const Celement& ejectile, const Celement& residue,
                        double) override
    {
        lastEjectile = ejectile;
        lastResidue = residue;
        return twoBody;
    }
    double MomentumWidth(const Celement&, int model, bool, bool beam) override { return beam ? 0.0 : 80.0 + 10.0 * model; }
    double CorrectedWidth(int correction, double sigma0, const Celement&) override
    {
        return m_options.option.Momentum_sigma_corr[correction] ? sigma0 - 1.0 : sigma0;
    }
    double TransverseWidth(const Celement&, bool) override { return 200.0; }
    double PeakShift(const Celement&, double width) override { return width / 10000.0; }
    ConvolutionResult Convolution(const Celement& nucleus) override
    {
        ++convolutionCalls;
        const int mode = m_options.option.Convolution_Method;
        ConvolutionResult r;
        r.meanVelocityRatio = 0.97 + mode / 1000.0;
        r.peakVelocityRatio = 0.98 + mode / 1000.0;
        r.sigma = 100.0 + mode + (widthGrowsWithN ? nucleus.GetN() : 0);
        r.slope = 30.0 + mode;
        r.slopeEnergy = 10.0 + mode;
        r.leftSigma = mode == 2 ? 0.0 : 110.0;
        r.rightSigma = mode == 2 ? 0.0 : 90.0;
        r.fwhm = 2.355 * r.sigma;
        // A Gaussian peaked at the peak momentum, for the plots.
        const double p = 1000.0 * r.peakVelocityRatio;
        m_distribution.SetRange(p - 400.0, p + 400.0);
        m_distribution.SetGauss(-400.0, 400.0, p, r.sigma);
        return r;
    }
    const distribution* ConvolutionDistribution() override { return &m_distribution; }
    double PrefragmentMass(const Celement& fragment, Celement& prefragment) override
    {
        prefragment = Celement(fragment.GetZ(), fragment.GetN() + 2, fragment.GetZ(), 0);
        return fragment.GetAValue() + 2.3;
    }
    double PrefragmentExcitation(int A) override { return A / 2.0; }
    double SeparationEnergy(const Celement& nucleus) override { return nucleus.GetA(); }
    double FixedSurfaceCoefficient() override { return g; }
    void SetFixedSurfaceCoefficient(double value) override { g = value; }
    double Momentum(const Celement&, double E) override { return 10.0 * E; }
    double BareIonMass(const Celement& ion) override { return ion.GetAValue(); }
    double AtomicMass(const Celement& ion) override { return ion.GetAValue(); }
    ChainStretch Chain(int, int, int) override { return chain; }

    double twoBody = 0.95;
    double g = 0.95;
    ChainStretch chain{20, 29};
    bool widthGrowsWithN = false;   // the convolution width plus N, for plots of varying values
    int convolutionCalls = 0;
    Celement lastEjectile, lastResidue;

private:
    const Options& m_options;
    distribution m_distribution{0.0, 1.0, 200};
};

} // namespace zefo::test
