#pragma once
// The geometric abrasion model of prefragments (the fireball of the participants). The program keeps two:
// the first with the parameters of the options, the second with fixed ones.
#include "reactions/prefragment/s_excitation_coefficients.h"

namespace zefo {

struct ProgramOptionValues;

// The parameter record of a fireball, in the order the options hold its values.
struct FireballParameters {
    int geomAACorrection = 1;          // [Evaporation] "GeomAA_Correction"
    int thermalization = 0;            // [Excitation] "Thermalization"
    double thermaTimeCoef = 3e-22;     // [Excitation] "ThermaTimeCoef"
    double sigmaCoefA = 9.6;           // [Excitation] "SigmaCoef_A"
    double factorCoef1 = 1.5;          // [Excitation] "FactorCoef1"
    double factorCoef2 = 2.5;          // [Excitation] "FactorCoef2"
    int friction = 1;                  // [Excitation] "Friction"
    double frictionCoef1 = 6.5;        // [Excitation] "FrictionCoef1"
    double frictionCoef2 = 0.0;        // [Excitation] "FrictionCoef2"
    double gammaSurface = 0.95;        // [Evaporation] "Gamma_Surface"
    bool operator==(const FireballParameters&) const = default;
};

// The record of the second fireball: fixed, whatever the options say.
inline constexpr FireballParameters kFixedFireballParameters{1, 0, 0.0, 9.6, 1.5, 2.5, 0, 6.5, 0.0, 0.95};

// The first fireball's record from the option values.
FireballParameters FireballParametersFromOptions(const ProgramOptionValues& values);

class Fireball {
public:
    explicit Fireball(const FireballParameters& parameters) : m_parameters(parameters) {}
    const FireballParameters& Parameters() const { return m_parameters; }
private:
    FireballParameters m_parameters;
};

} // namespace zefo
