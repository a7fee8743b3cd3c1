/*
 * Derives the parameters of the fission yield model from a nucleus, its excitation energy and its
 * fission cross section. A change of nucleus runs Prepare, which sets the barrier, curvature,
 * level density and pairing gap and then calls UpdateAtEnergy for the parts that depend on energy.
 * The energy and cross-section setters clear the ready flag first and run only that second step,
 * and only when asked, so a caller that passes false must call UpdateAtEnergy before it reads the
 * results.
 */
#include "reactions/fission/FissileNucleus.h"

#include "nucdata/fission_barriers.h"
#include "options/Options.h"
#include "reactions/evaporation/level_density.h"

#include <algorithm>
#include <cmath>

namespace zefo {

FissileNucleus::FissileNucleus(const Options& options, NuclearData& data, const Celement& nucleus,
                               double excitation_MeV,
                               double crossSection_mb, bool keep)
    : AF_FissileNucleus(nucleus, crossSection_mb, excitation_MeV,
                        0.0), keepMatrices(keep), m_options(&options),
      m_data(&data)
{
    Prepare();
}

FissileNucleus::~FissileNucleus() = default;

void FissileNucleus::SetNucleus(const Celement& nucleus)
{
    Celement::Assign(nucleus);
    Prepare();
}

void FissileNucleus::SetNucleus(int Z, int N, int Q)
{
    SetZNQ(Z, N, Q);
    Prepare();
}

void FissileNucleus::SetExcitationEnergy(double excitation_MeV, bool update)
{
    SetValues(GetCrossSection(), excitation_MeV, GetRegionValue());
    // Cleared before the update because UpdateAtEnergy leaves early when the cross section is not
    // positive and the flag is still set.
    ready = false;
    if (update)
        UpdateAtEnergy();
}

void FissileNucleus::SetCrossSection(double crossSection_mb, bool update)
{
    SetValues(crossSection_mb, GetExcitationEnergy(), GetRegionValue());
    ready = false;
    if (update)
        UpdateAtEnergy();
}

void FissileNucleus::Prepare()
{
    const int Zi = GetZ(), Ni = GetN();
    // Existing tables are resized for the new nucleus rather than replaced, so pointers to them
    // stay valid.
    if (keepMatrices) {
        std::unique_ptr<FissionCSmatrix>* all[] = {&finalMatrix, &primaryMatrix, &meanMassLossMatrix,
                                                  &meanNeutronLossMatrix, &evaporatedMassMatrix,
                                                  &evaporatedNeutronMatrix};
        for (auto* m : all) {
            if (*m)
                (*m)->Resize(Zi, Ni, true);
            else
                *m = std::make_unique<FissionCSmatrix>(Zi, Ni);
        }
    }
    const double Z = Zi, N = Ni, A = std::max(1, GetA());
    const s_option& option = m_options->option;
    fissionBarrier = FissionBarrier(*m_options, *m_data, GetA(), Zi, 0, option.FissionBarrier_Factor,
                                    option.FissionBarrier_Mode, false);
    const double x = Z * Z / A;
    // At x = 34 the two branches give about 26.1 and 26.6 MeV, so the curvature has only a small
    // step there.
    z2OverA = x;
    // Stiffness of the liquid-drop potential against mass asymmetry, a fit in the fissility x = Z^2/A.
    massCurvature = x >= 34.0 ? std::pow(10.0, 3.053536 - 0.056477 * x + 0.0002454 * x * x)
                              : std::pow(10.0, -1.093364 + 0.082933 * x - 0.0002602 * x * x);
    const double n = std::max(N, 1.0);
    curvatureN = 8.0 * massCurvature / (n * n);
    levelDensityA = A * 0.125;
    // Shell effects fade with excitation as exp(-gamma E), gamma = a / (0.4 A^(4/3)) (Ignatyuk 1975).
    shellDamping = levelDensityA / (0.4 * std::pow(A, 1.3333));
    pairingGap = 12.0 / std::sqrt(A);
    pairingThreshold = fissionBarrier + 2.0 * pairingGap;
    deltaN = 0.03;
    factorN = 1.03 / 0.97;
    // Zero up to x = 34.25, then linear: x = 36 gives 3.53 * 1.75, about 6.2 MeV.
    scissionExtra = std::max(0.0, 3.53 * (x - 34.25));
    ready = false;
    UpdateAtEnergy();
}

void FissileNucleus::UpdateAtEnergy()
{
    // The value -1 stands for "no fission" and stays when the excitation energy is zero, negative
    // or not a number.
    energyAboveBarrier = -1.0;
    const double E = GetExcitationEnergy();
    if (!(E > 0.0))
        return;
    if (GetCrossSection() <= 0.0 && ready)
        return;
    energyAboveBarrier = E - fissionBarrier;
    // The full gap holds up to the threshold and then falls by a factor e per MeV. For A = 236 the
    // gap is 0.78 MeV, and 2 MeV above the threshold 0.11 is left.
    deltaZ = E < pairingThreshold ? pairingGap : pairingGap * std::exp(-(E - pairingThreshold) / 1.0);
    // The pairing gap 12/sqrt(A) reaches 1 at A = 144 and the factor would change sign there.
    const double d = std::min(deltaZ, kMaxOddEvenStrength);
    factorZ = (1.0 + d) / (1.0 - d);
    oddEvenFactor[0] = factorZ * factorN;
    oddEvenFactor[1] = factorZ / factorN;
    oddEvenFactor[2] = factorN / factorZ;
    oddEvenFactor[3] = 1.0 / (factorZ * factorN);
    scissionEnergy = energyAboveBarrier + scissionExtra;
    // Below the barrier the factors above are already renewed, but the ready flag stays false.
    if (energyAboveBarrier < 0.0)
        return;
    if (GetCrossSection() < 0.0)
        SetValues(0.0, E, GetRegionValue());
    ready = true;
}

double FissileNucleus::ScissionExcitationEnergy(const Celement& fragment1, const Celement& fragment2) const
{
    const s_option& option = m_options->option;
    if (option.Fission_FisTXEmethod == 0)
        return scissionEnergy;
    const NuclearData& data = *m_data;
    const double Q = (GetBareIonMass(data, option) - fragment1.GetBareIonMass(data, option) -
                      fragment2.GetBareIonMass(data, option)) * kAmu_MeV;
    const double T = option.Fission_Fis_f * Q;
    const LevelDensitySettings settings = LevelDensitySettingsFrom(m_options->values);
    const double a1 = LevelDensityParameter(settings, fragment1, 0.0, false, false);
    const double a2 = LevelDensityParameter(settings, fragment2, 0.0, false, false);
    // Each fragment contributes a T^2, the Fermi-gas energy at temperature T, on top of the
    // excitation the nucleus brought in.
    return (a1 + a2) * T * T + GetExcitationEnergy();
}

} // namespace zefo
