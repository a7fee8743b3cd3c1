#pragma once
// What the prefragment excitation-energy dialog shows without Qt: the four models of the excitation energy
// that abrasion leaves in a prefragment, evaluated for one nucleus on the user's fireball, the excitation
// energy the calculation will use, and which model cells the chosen model unlocks.
//
// Models, by index: 0 (A) the geometrical abrasion model (Nucl. Instrum. Methods B 18
// (1987) 225), 1 (B) the convolution of hole energies (Nucl. Phys. A 531 (1991)
// 709), 2 (C) a Gaussian whose mean and width are polynomials of the abraded nucleons d, 3 (D) an
// exponential distribution of one mean temperature.
//
// Energies and temperatures in MeV, lengths in fm.
#include "nucdata/ReactionPartners.h"
#include "reactions/evaporation/s_excitation_coefficients.h"
#include "reactions/prefragment/excitation_models.h"
#include "reactions/prefragment/Fireball.h"

namespace zefo {

class Celement;
class Cproj;
struct ProgramOptionValues;

inline constexpr int kExcitationModelCount = 4;

// The settings that only OK writes: model index, hole depth of B, model C coefficients, temperature of D.
struct ExcitationWorkingValues {
    int model = 2;                     // [Excitation] "Method"
    double holeDepth_MeV = 40.0;       // "Hole Depth"
    double meanTemperature_MeV = 13.0; // "MeanTemperature"
    s_excitation_coefficients coefficients;   // "EE_C_mode", "EnergyCoef_CB0".., "SigmaCoef_CB0"..
    bool operator==(const ExcitationWorkingValues&) const = default;
};
ExcitationWorkingValues ExcitationWorkingValuesFrom(const ProgramOptionValues& values);
void WriteExcitationWorkingValues(const ExcitationWorkingValues& working, ProgramOptionValues& values);

// The live settings of the user's fireball written into the option values (the inverse of
// FireballParametersFromOptions).
void WriteFireballParameters(const FireballParameters& parameters, ProgramOptionValues& values);

// The reaction the models run on: the user's fireball (its record follows the options) and the beam and
// target of partners.
struct ExcitationContext {
    Fireball& fireball;
    const ReactionPartners* partners = nullptr;   // not owned; null or without a beam: every display is 0
    const Cproj* projectile() const { return partners ? partners->beam : nullptr; }
};

struct GeometricalModelDisplay {
    double mean_MeV = 0.0;
    double sigma_MeV = 0.0;            // SigmaCoef_A sqrt(d), d at least 1
    double distortionFactor = 1.0;     // f
    double Cp_fm = 0.0, Ct_fm = 0.0;   // the chords at the prefragment's impact parameter
    double friction_MeV = 0.0;
    bool frictionShown = false;        // the friction energy shows only with friction on
};

struct ModelDisplay {
    double mean_MeV = 0.0;
    double sigma_MeV = 0.0;
    double meanCoefficient = 0.0;      // <E*> per abraded nucleon (B, D)
    double sigmaCoefficient = 0.0;     // sigma per sqrt(abraded nucleon) (B, D)
};

struct CodeExcitation {
    double energy_MeV = 0.0;           // mean of the chosen model x the factor
    double factor = 1.0;               // thermalization factor, 1 without thermalization
    bool thermalizationShown = false;  // the factor line and the time-coefficient cell show
};

struct ExcitationDisplays {
    GeometricalModelDisplay A;
    ModelDisplay B, C, D;
    CodeExcitation code;
};

// The user's fireball takes the record of the option values, then each model is evaluated for the nucleus.
GeometricalModelDisplay ShowGeometricalModel(const ExcitationContext& context, const Celement& nucleus);
ModelDisplay ShowGaimardModel(const ExcitationContext& context, const Celement& nucleus, double holeDepth_MeV);
ModelDisplay ShowParametrisedModel(const ExcitationContext& context, const Celement& nucleus,
                                   const s_excitation_coefficients& coefficients);
ModelDisplay ShowExponentialModel(const ExcitationContext& context, const Celement& nucleus,
                                  double meanTemperature_MeV);
// What the abrasion-ablation calculation would run with model (an index of the four above) and the working
// values of the other settings, thermalized or not.
PrefragmentExcitationSettings ExcitationSettingsOf(const ExcitationWorkingValues& working, int model,
                                                   bool thermalize);
// The mean excitation the abrasion-ablation calculation gives the nucleus with the working values
// (AbrasionPrefragmentExcitation): the chosen model (an index beyond D: the geometric model, as the
// calculation takes it) with the spectator's friction that the hole-energy models take on top, thermalized
// when the fireball's switch is on; the factor is that energy over the one without thermalization.
CodeExcitation ShowCodeExcitation(const ExcitationContext& context, const Celement& nucleus,
                                  const ExcitationWorkingValues& working);
// All four and the code excitation.
ExcitationDisplays ShowExcitationModels(const ExcitationContext& context, const ProgramOptionValues& values,
                                        const Celement& nucleus, const ExcitationWorkingValues& working);

// Which model cells the model index unlocks (the others are read-only). The constant terms of model C, the
// two switches, the thermalization time and the friction ("Use Friction" and its two coefficients, which act
// on every model: the hole-energy models take the friction on top) are never locked; the d^2 and d terms of
// C's mean and width (6727, 6732) always are.
struct ExcitationCellStates {
    bool modelA = false;               // gamma, sigma, c1, c2
    bool holeDepth = false;            // model B
    bool modelC = false;               // the linear terms 6726, 6731
    bool meanTemperature = false;      // model D
};
ExcitationCellStates ExcitationCellStatesOf(int model);

// "Thermalization factor = %.2f".
std::string ThermalizationFactorText(double factor);

// The abraded nucleons as the widths count them: |A - Ap|, at least 1.
double AbradedNucleonsForWidth(const Celement& projectile, const Celement& nucleus);

} // namespace zefo
