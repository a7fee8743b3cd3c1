#pragma once
// What the fragment velocity, momentum-width and convolution models read besides the fragment: their
// settings, the reaction (beam with its energy, target material, compound nucleus) and the objects they
// work with (the two prefragment models, the convolution model's working distribution and the fusion
// quantities over the target depth). The transport calls the models per fragment and per production
// depth: it builds one FragmentModels and passes it to the explicit forms, which neither allocate nor read
// program state. The named forms build one from the settings and the reaction in force.
#include "nucdata/ReactionPartners.h"
#include "reactions/prefragment/prefragment_search.h"

namespace zefo {

class Fireball;
class ForwardVelocityRatio;
class distribution;
struct ConvolutionResult;
struct FusionDepthTable;
struct NuclearData;
struct Options;

// The [Velocity] options and the beam angle of the two-body limit.
struct VelocityModelSettings {
    int method = 0;                        // [Velocity] "Method": 0 constant, 1 Borrel, 2 Rami,
                                           // 3 convolution, 4 two-body reaction, 5 Morrissey
    double V0 = 1.0;                       // [Velocity] "V0": ratio of model 0, two-body fallback
    int velocityExceed = 1;                // [Velocity] "VelocityExceed": 1 caps fragmentation at two-body
    double shift = 0.0;                    // [Velocity] "ShiftVV0": added to the Borrel ratio
    double bindingEnergy_MeV = 8.0;        // [Velocity] "BindingEnergyVV0": Borrel's energy per nucleon
    int ramiPrefragment = 1;               // [Velocity] "RamiPrefragment": Rami uses the prefragment mass
    double kMorr_MeV = 8.0;                // [Velocity] "K_Morr": Morrissey's loss per nucleon at Af = Ap
    double kMorrHalf_MeV = 8.0;            // [Velocity] "K_Morr_Half": at Af <= Ap / 2
    int symmetry = 1;                      // [Velocity] "Symmetry": light fragments take their mirror's
    int pickup = 1;                        // [Velocity] "Pfaff": pick-up velocity factor
    int chargeExchangePickup = 1;          // [Velocity] "ChargeExchange_Pfaff": 1 no pick-up treatment of
                                           // single charge exchange
    double beamAngleX_mrad = 0.0;          // [OpticsBeam] "AngleX": the beam's horizontal angle to the
                                           // spectrometer axis, where the two-body limit is taken
    int distributionPoints = 64;           // bin count of the two-body tables at a non-zero angle
    bool operator==(const VelocityModelSettings&) const = default;
};

// The [Momentum] and [Friedman] options.
struct MomentumWidthSettings {
    int method = 0;                        // [Momentum] "Method": 0 Goldhaber, 1 Morrissey, 2 Friedman,
                                           // 3 convolution
    double sigma0 = 90.0;                  // [Momentum] "Sigma0", MeV/c
    double sigmaM = 87.0;                  // [Momentum] "SigmaM", MeV/c
    double sigmaD = 200.0;                 // [Momentum] "SigmaD", MeV/c
    int corrections[2] = {0, 0};           // [Momentum] "sigma_corr0" (Coulomb), "sigma_corr1" (mass)
    double asymmetry_percent = 0.0;        // [Momentum] "Asymmetry"
    int friedmanPrefragment = 1;           // [Friedman] "Apf"
    int friedmanMode = 2;                  // [Friedman] "Mode": 0 separation, 1 excitation energy, 2 both
    int friedmanCoulomb = 1;               // [Friedman] "Coulomb"
    bool operator==(const MomentumWidthSettings&) const = default;
};

// The [Convolution] options.
struct ConvolutionSettings {
    int method = 1;                        // [Convolution] "Method": slope energy 0 separation energy
                                           // (at least 8 MeV), 1 prefragment excitation, 2 both
    double coef[3] = {3.344, 3.0, 2.936};  // [Convolution] "Coef0".."Coef2": slope coefficient per method
    double shift[3] = {0.1581, 0.1487, 0.1526};   // [Convolution] "Shift0".."Shift2", in slopes
    double sigmaConvol = 91.5;             // [Convolution] "SigmaConvol", MeV/c
    bool operator==(const ConvolutionSettings&) const = default;
};

struct FragmentModelSettings {
    int mechanism = 0;                     // [Mechanism] "Reaction"
    VelocityModelSettings velocity;
    MomentumWidthSettings width;
    ConvolutionSettings convolution;
    // The prefragment search, whose decay settings also give the level density of the temperatures.
    PrefragmentSearchSettings search;
};

FragmentModelSettings FragmentModelSettingsFrom(const Options& options);

// Nothing is owned. A missing prefragment model counts the fragment as its own prefragment with no
// excitation; a missing working distribution makes the convolution model answer the beam velocity and no
// width; missing fusion depths give fusion residues no excitation.
struct FragmentModels {
    FragmentModelSettings settings;
    ReactionPartners partners;             // beam (its energy is the reaction energy), target, compound
    Fireball* first = nullptr;             // prefragment model with the options' parameters
    Fireball* second = nullptr;            // prefragment model with fixed parameters
    distribution* convolution = nullptr;   // refilled by every convolution call
    ConvolutionResult* convolutionRecord = nullptr;   // rewritten with it (null: not kept)
    const FusionDepthTable* fusionDepths = nullptr;
    // The masses of the beam and the fragments: from this nuclear data with these options' ionisation
    // switch. Every maker of models sets both.
    NuclearData* nuclear = nullptr;
    const Options* options = nullptr;
    // The two-body limit's kinematics kept from one energy to the next (null: built afresh at each energy).
    ForwardVelocityRatio* forwardRatio = nullptr;
};

// The bare (fully stripped) mass of the nucleus in u, from the models' nuclear data.
double BareMassOf(const FragmentModels& models, const Celement& nucleus);

// The settings of options and these partners, with the masses of data, without model objects: enough for
// the models that need no prefragment (velocity models 0, 1, 4, 5 and width models 0, 1).
FragmentModels FragmentModelsWithoutObjects(const Options& options, NuclearData& data,
                                            const ReactionPartners& partners);

// The prefragment of a fragment as the search finds it on the reaction of models with this prefragment
// model (made current first): its mass number, a real number, and the nearest nucleus of the walk. The
// fragment itself without a model, a beam or a target.
struct PrefragmentOfFragment {
    double A = 0.0;
    Celement nucleus;
};
PrefragmentOfFragment FindPrefragment(const FragmentModels& models, Fireball* fireball,
                                      const Celement& fragment);
// The prefragment model's mean excitation (MeV) of the prefragment of mass A, taken as the mass number below
// it; 0 without a model, a beam or a target.
double PrefragmentExcitationOf(const FragmentModels& models, Fireball* fireball, double A);
// The energy (MeV) it costs to make nucleus from the projectile (mass excesses of the table in use); 0 when
// a mass is unknown.
double SeparationFromProjectile(const FragmentModels& models, const Celement& nucleus);

} // namespace zefo
