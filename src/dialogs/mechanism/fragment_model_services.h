#pragma once
// What the fragmentation, convolution and Friedman settings dialogs ask of the fragment velocity and
// momentum-width models (reactions/kinematics/): every value for the reaction in force (the beam, its
// energy E and the target material) with the settings as they are at the moment of the call, so that a
// dialog that writes a setting and asks again sees the new value. FragmentModelsInForce answers with the
// program's models; tests answer with small fakes.
//
// Ratios are fragment over beam velocity; widths and momenta MeV/c; energies MeV; masses u.
#include "reactions/kinematics/convolution_momentum.h"

#include <memory>

namespace zefo {

// The index of the convolution model among the velocity and the momentum-width methods of the options.
inline constexpr int kConvolutionModel = 3;

class Celement;
class distribution;
struct CalculationState;
struct NuclearData;
struct Options;
struct ReactionPartners;

// The first and last running coordinate of a chain's known nuclei (lo > hi: none).
struct ChainStretch {
    int lo = 0;
    int hi = -1;
};

class FragmentModelServices {
public:
    virtual ~FragmentModelServices() = default;

    // Velocity model 0-5 on the target material; twoBodyLimit: capped by the two-body value when the
    // settings ask for it.
    virtual double VelocityRatio(const Celement& fragment, int model, bool twoBodyLimit) = 0;
    // The model of the settings with the two-body limit as set.
    virtual double VelocityRatioInForce(const Celement& fragment) = 0;
    virtual double RamiRatio(const Celement& fragment) = 0;
    virtual double MorrisseyRatio(const Celement& fragment) = 0;
    // The forward ejectile of projectile + target -> ejectile + residue seen at angle_deg; 0 or less when
    // it does not reach that angle.
    virtual double TwoBodyRatio(const Celement& projectile, const Celement& target, const Celement& ejectile,
                                const Celement& residue, double angle_deg) = 0;
    // Longitudinal width of model 0-3 in the projectile frame (model 3: the laboratory width); 0 for the
    // beam itself.
    virtual double MomentumWidth(const Celement& fragment, int model, bool corrections, bool beam) = 0;
    // sigma0 with correction 0 (Coulomb) or 1 (projectile mass) applied when its switch is on.
    virtual double CorrectedWidth(int correction, double sigma0, const Celement& fragment) = 0;
    virtual double TransverseWidth(const Celement& fragment, bool beam) = 0;
    // The shift of the relative velocity that the asymmetry coefficient gives a laboratory width.
    virtual double PeakShift(const Celement& fragment, double width_MeVc) = 0;
    // The convolution distribution of the fragment at E with the settings' mode, and its record.
    virtual ConvolutionResult Convolution(const Celement& fragment) = 0;
    // The distribution of the last Convolution call (null before one).
    virtual const distribution* ConvolutionDistribution() = 0;
    // The prefragment of the fragment in the user's prefragment model: its mass number and nucleus.
    virtual double PrefragmentMass(const Celement& fragment, Celement& prefragment) = 0;
    // Mean excitation (MeV) of the prefragment of mass A in the user's prefragment model.
    virtual double PrefragmentExcitation(int A) = 0;
    // Energy it costs to make the nucleus from the projectile.
    virtual double SeparationEnergy(const Celement& nucleus) = 0;
    // Surface energy coefficient g (MeV/fm^2) of the fixed-parameter prefragment model, with which the
    // convolution and Friedman models work.
    virtual double FixedSurfaceCoefficient() = 0;
    virtual void SetFixedSurfaceCoefficient(double g) = 0;
    // Momentum of the ion at E per nucleon (MeV/u), no excitation.
    virtual double Momentum(const Celement& ion, double E) = 0;
    virtual double BareIonMass(const Celement& ion) = 0;
    virtual double AtomicMass(const Celement& ion) = 0;
    // The known nuclei of a chain (coordinate kinds of nucdata/nuclide_chains.h).
    virtual ChainStretch Chain(int fixedKind, int runningKind, int fixedValue) = 0;
};

// The program's models with the settings of options, the model objects of state and the reaction of
// partners; nothing is owned.
std::unique_ptr<FragmentModelServices> FragmentModelsInForce(CalculationState& state, Options& options,
                                                             NuclearData& data, const ReactionPartners& partners);

} // namespace zefo
