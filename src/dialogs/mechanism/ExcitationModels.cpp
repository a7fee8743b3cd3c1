/*
 * Evaluates four excitation-energy models for one nucleus on the fireball the context refers to,
 * and copies the dialog's settings between working records and the option values.
 * ShowExcitationModels loads the option record into the fireball first; the displays then run on
 * whatever parameters the fireball holds, since they prepare it without a record. The fireball is
 * shared and changes state, so chords, friction and per-hole coefficients are read from it only
 * after the model has run for the nucleus. Without a beam the displays keep their default values.
 */
#include "dialogs/mechanism/ExcitationModels.h"

#include "base/number_text.h"
#include "nucdata/Cproj.h"
#include "options/ProgramOptionValues.h"
#include "reactions/prefragment/excitation_models.h"
#include "reactions/prefragment/prefragment_in_force.h"

#include <cmath>

namespace zefo {

namespace {

// The fireball with the live record of the options, current for the reaction; false without one.
bool prepare(const ExcitationContext& c, const ProgramOptionValues* values)
{
    // A null record leaves the fireball's present parameters in force. Setting them has to come
    // before ensureCurrent, which brings the fireball up to date with them.
    if (values)
        c.fireball.SetParameters(FireballParametersFromOptions(*values));
    // The order of the test matters: a non-null projectile() implies non-null partners, so the
    // dereference on the right is reached only when it is valid.
    return c.projectile() && c.fireball.ensureCurrent(*c.partners);
}

// The mean and width of a model run on the reaction; zeros without one.
template <class Model>
ModelDisplay momentsOf(const ExcitationContext& c, Model model)
{
    ModelDisplay d;
    // The callables passed in dereference the projectile, so the model may run only after prepare
    // has succeeded.
    if (!prepare(c, nullptr))
        return d;
    const ExcitationMoments m = model();
    d.mean_MeV = m.mean;
    d.sigma_MeV = m.sigma;
    return d;
}

} // namespace

ExcitationWorkingValues ExcitationWorkingValuesFrom(const ProgramOptionValues& v)
{
    ExcitationWorkingValues w;
    w.model = v.Excitation_Method;
    w.holeDepth_MeV = v.Excitation_Hole_Depth;
    w.meanTemperature_MeV = v.Excitation_MeanTemperature;
    w.coefficients = ExcitationCoefficientsFromOptions(v);
    return w;
}

void WriteExcitationWorkingValues(const ExcitationWorkingValues& w, ProgramOptionValues& v)
{
    v.Excitation_Method = w.model;
    v.Excitation_Hole_Depth = w.holeDepth_MeV;
    v.Excitation_MeanTemperature = w.meanTemperature_MeV;
    v.Excitation_EE_C_mode = w.coefficients.mode;
    // Of the coefficient record, only the mode and these two triples go back to the options;
    // element i of a triple lands in the setting ending in CBi.
    const auto& mean = w.coefficients.triples[s_excitation_coefficients::kMeanByAbraded];
    const auto& width = w.coefficients.triples[s_excitation_coefficients::kWidthByAbraded];
    v.Excitation_EnergyCoef_CB0 = mean[0];
    v.Excitation_EnergyCoef_CB1 = mean[1];
    v.Excitation_EnergyCoef_CB2 = mean[2];
    v.Excitation_SigmaCoef_CB0 = width[0];
    v.Excitation_SigmaCoef_CB1 = width[1];
    v.Excitation_SigmaCoef_CB2 = width[2];
}

// The fields are copied one by one, so a parameter added to the fireball record needs a line here
// as well, or the user's change to it would not reach the options.
void WriteFireballParameters(const FireballParameters& p, ProgramOptionValues& v)
{
    v.Evaporation_GeomAA_Correction = p.geomAACorrection;
    v.Excitation_Thermalization = p.thermalization;
    v.Excitation_ThermaTimeCoef = p.thermaTimeCoef;
    v.Excitation_SigmaCoef_A = p.sigmaCoefA;
    v.Excitation_FactorCoef1 = p.factorCoef1;
    v.Excitation_FactorCoef2 = p.factorCoef2;
    v.Excitation_Friction = p.friction;
    v.Excitation_FrictionCoef1 = p.frictionCoef1;
    v.Excitation_FrictionCoef2 = p.frictionCoef2;
    v.Evaporation_Gamma_Surface = p.gammaSurface;
}

double AbradedNucleonsForWidth(const Celement& projectile, const Celement& nucleus)
{
    // Only mass numbers count, in either direction: 40 from a projectile of 48 gives 8, while an
    // isobar gives 0, raised to 1 so that the width never vanishes.
    const double d = std::fabs(static_cast<double>(nucleus.GetA()) - projectile.GetA());
    return d < 1.0 ? 1.0 : d;
}

GeometricalModelDisplay ShowGeometricalModel(const ExcitationContext& c, const Celement& nucleus)
{
    GeometricalModelDisplay d;
    if (!prepare(c, nullptr))
        return d;
    Fireball& f = c.fireball;
    // Runs before the getters below, which then describe the state for this nucleus's mass number.
    d.mean_MeV = f.PrefragmentExcitation(nucleus.GetA(), true, false, false);
    d.distortionFactor = f.distortionFactor();
    d.Cp_fm = f.chordProjectile();
    d.Ct_fm = f.chordTarget();
    // The width grows with the square root of the abraded nucleons: a coefficient of 10 and 9
    // nucleons give 30 MeV.
    d.sigma_MeV = f.Parameters().sigmaCoefA * std::sqrt(AbradedNucleonsForWidth(*c.projectile(), nucleus));
    d.frictionShown = f.Parameters().friction != 0;
    d.friction_MeV = d.frictionShown ? f.frictionEnergy() : 0.0;
    return d;
}

ModelDisplay ShowGaimardModel(const ExcitationContext& c, const Celement& nucleus, double holeDepth_MeV)
{
    ModelDisplay d = momentsOf(c, [&] {
        return PrefragmentExcitationGaimard(*c.projectile(), c.fireball, nucleus, holeDepth_MeV, false);
    });
    if (!c.projectile())
        return d;
    // Read after the run above, so the coefficients belong to the hole depth passed in.
    d.meanCoefficient = c.fireball.Gaimard().meanPerHole();
    d.sigmaCoefficient = c.fireball.Gaimard().sigmaPerHole();
    return d;
}

ModelDisplay ShowParametrisedModel(const ExcitationContext& c, const Celement& nucleus,
                                   const s_excitation_coefficients& coefficients)
{
    return momentsOf(c, [&] {
        return PrefragmentExcitationParametrised(*c.projectile(), c.fireball, nucleus, coefficients, false);
    });
}

ModelDisplay ShowExponentialModel(const ExcitationContext& c, const Celement& nucleus, double meanTemperature_MeV)
{
    ModelDisplay d = momentsOf(c, [&] {
        return PrefragmentExcitationExponential(*c.projectile(), c.fireball, nucleus, meanTemperature_MeV, false);
    });
    if (!c.projectile())
        return d;
    // A nucleus of the projectile's mass but another Z has lost at least one nucleon.
    const int Ap = c.projectile()->GetA();
    int A = nucleus.GetA();
    if (A == Ap && !c.projectile()->HasZA(nucleus.GetA(), nucleus.GetZ()))
        --A;
    double abraded = std::abs(Ap - A);
    // The floor keeps the divisions below defined for the projectile itself, where the difference
    // is 0.
    if (abraded <= 1.0)
        abraded = 1.0;
    // The mean is shared out per nucleon and the width per root of the count: 117 MeV and 39 MeV
    // over 9 nucleons both show as 13.
    d.meanCoefficient = d.mean_MeV / abraded;
    d.sigmaCoefficient = d.sigma_MeV / std::sqrt(abraded);
    return d;
}

PrefragmentExcitationSettings ExcitationSettingsOf(const ExcitationWorkingValues& working, int model,
                                                   bool thermalize)
{
    PrefragmentExcitationSettings settings;
    settings.method = model;
    settings.holeDepth_MeV = working.holeDepth_MeV;
    // Stores a pointer, not a copy: the working values must outlive the returned settings, so a
    // temporary must not be passed for them.
    settings.coefficients = &working.coefficients;
    settings.meanTemperature_MeV = working.meanTemperature_MeV;
    settings.thermalize = thermalize;
    return settings;
}

CodeExcitation ShowCodeExcitation(const ExcitationContext& c, const Celement& nucleus,
                                  const ExcitationWorkingValues& working)
{
    CodeExcitation code;
    // Taken before the beam check, so the factor line and its cell follow the switch even when
    // there is no reaction to evaluate.
    code.thermalizationShown = c.fireball.Parameters().thermalization != 0;
    if (!prepare(c, nullptr))
        return code;
    PrefragmentExcitationSettings settings = ExcitationSettingsOf(working, working.model, false);
    // Captures settings by reference, so the second call below sees the changed thermalize flag
    // and differs from the first in nothing else.
    const auto used = [&] {
        return AbrasionPrefragmentExcitation(*c.projectile(), c.fireball, nucleus, settings).moments.mean;
    };
    const double plain = used();
    code.energy_MeV = plain;
    if (code.thermalizationShown) {
        settings.thermalize = true;
        code.energy_MeV = used();
        // A plain mean of 50 MeV that becomes 40 gives 0.80. A plain mean of zero leaves no ratio
        // to form, and the factor stays 1.
        code.factor = plain > 0.0 ? code.energy_MeV / plain : 1.0;
    }
    return code;
}

ExcitationDisplays ShowExcitationModels(const ExcitationContext& c, const ProgramOptionValues& values,
                                        const Celement& nucleus, const ExcitationWorkingValues& working)
{
    // The result can be ignored because each display checks the reaction again; what matters here
    // is that the option record is loaded before any of them runs.
    prepare(c, &values);
    ExcitationDisplays d;
    d.A = ShowGeometricalModel(c, nucleus);
    d.B = ShowGaimardModel(c, nucleus, working.holeDepth_MeV);
    d.C = ShowParametrisedModel(c, nucleus, working.coefficients);
    d.D = ShowExponentialModel(c, nucleus, working.meanTemperature_MeV);
    d.code = ShowCodeExcitation(c, nucleus, working);
    return d;
}

ExcitationCellStates ExcitationCellStatesOf(int model)
{
    // An index outside 0..3 matches nothing and leaves all four groups locked.
    return {model == 0, model == 1, model == 2, model == 3};
}

std::string ThermalizationFactorText(double factor)
{
    return StringPrintf("Thermalization factor = %.2f", factor);
}

} // namespace zefo
