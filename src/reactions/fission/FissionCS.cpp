#include "reactions/fission/FissionCS.h"

#include "base/missing_value.h"
#include "options/Options.h"
#include "reactions/evaporation/level_density.h"
#include "reactions/fission/s_fission_shell.h"
#include "reactions/fission/scission.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace zefo {

FissionCS::FissionCS(const Options& options, NuclearData& data, const Celement& nucleus, int mech)
    : FissileNucleus(options, data, nucleus, 0.0, 1.0, true), mechanism(mech)
{
    oddEvenOn = options.option.Fission_FisOddEvenCorrections != 0;
    postScissionOn = options.option.Fission_FisPostScissionEvaporation != 0;
    partnerCheckOn = true;
    fineEvaporationGrid = false;
    ResetCache();
}

void FissionCS::ResetCache()
{
    lastChargeN = -1;
    matricesDone = yieldNDone = isotoneYieldDone = false;
    progressParent = nullptr;
    fragmentCount = 0;
}

void FissionCS::SetNucleus(const Celement& nucleus)
{
    if (SameNucleus(nucleus))
        return;
    FissileNucleus::SetNucleus(nucleus);
    ResetCache();
}

void FissionCS::SetNucleus(int Z, int N, int Q)
{
    FissileNucleus::SetNucleus(Z, N, Q);
    ResetCache();
}

void FissionCS::SetExcitationEnergy(double excitation_MeV, bool update)
{
    if (excitation_MeV == GetExcitationEnergy())
        return;
    FissileNucleus::SetExcitationEnergy(excitation_MeV, update);
    ResetCache();
}

void FissionCS::SetCrossSection(double crossSection_mb, bool update)
{
    if (crossSection_mb == GetCrossSection())
        return;
    FissileNucleus::SetCrossSection(crossSection_mb, update);
    ResetCache();
}

void FissionCS::SetPropertySwitch(bool on)
{
    oddEvenOn = on;
    ResetCache();
}

void FissionCS::SetPostScissionEvaporation(bool on)
{
    postScissionOn = on;
    ResetCache();
}

void FissionCS::SetFineEvaporationGrid(bool on)
{
    fineEvaporationGrid = on;
    ResetCache();
}

double FissionCS::threshold() const
{
    return GetCrossSection() * options().option.FisCS_suppression_Global;
}

// The fragment neutron-number yield of the multi-modal random-neck-rupture picture (Phys. Rep. 197 (1990)
// 167) in the level-density form of Nucl. Phys. A 628 (1998) 458: a symmetric liquid-drop valley and two
// asymmetric shell valleys whose depth fades with excitation.
double FissionCS::NeutronNumberYield(double x)
{
    const double Np = GetN();
    const double Efis = energyAboveBarrier;
    if (x <= 0.0 || x >= Np || Efis <= 0.0)
        return 0.0;
    const double d = x - 0.5 * Np;
    if (x < 0.5 * Np)
        x = Np - x;
    const double a = levelDensityA, CN = curvatureN;
    const double V = d * d * CN;
    const double S = 2.0 * std::sqrt(a * Efis);
    const double w = (0.5 / CN) * std::sqrt(Efis / a);
    const double Ysym = w > 1e-20 ? std::exp(S) * std::exp(-d * d / w) : 0.0;
    const double Eleft = std::max(0.0, Efis - V);
    currentEnergyLeft = Eleft;
    m_sphericalYield = 0.0;

    const std::array<s_fission_shell, 2> shells = FissionShellsFromOptions(options().option);
    double Y = Ysym;
    for (int i = 0; i < 2; ++i) {
        const s_fission_shell& shell = shells[static_cast<std::size_t>(i)];
        const double P = std::max<double>(shell.N, Np - shell.N);
        if (P >= Np)
            continue;
        const double Vi = 0.5 * shell.C * (P - x) * (P - x) + shell.dU;
        const double Ei = Eleft + Vi;
        const double damp = std::exp(-shellDamping * Ei);
        const double Ep = std::max(0.0, Eleft - Vi * damp);
        const double Si = 2.0 * std::sqrt(a * Ep);
        if (damp < 1e-40)
            continue;
        double wi = 0.5 * std::sqrt(Ep / a) / (0.5 * shell.C * damp);
        if (i == 0) {
            if (z2OverA >= 35.0 && wi < 21.0)
                wi = 21.0;
        } else {
            wi = std::max(wi, 14.0 * (z2OverA - 33.0));
        }
        if (wi >= 1e-20) {
            const double Yi = std::max(0.0, std::exp(Si) * std::exp(-(P - x) * (P - x) / wi) - Ysym);
            Y += Yi;
            if (i == 0)
                m_sphericalYield = Yi;
        }
    }
    return Y;
}

double FissionCS::MassYields()
{
    if (yieldNDone)
        return GetCrossSection();
    std::fill(std::begin(yieldN), std::end(yieldN), 0.0);
    std::fill(std::begin(chargeShift), std::end(chargeShift), 0.0);
    std::fill(std::begin(sphericalShareN), std::end(sphericalShareN), 0.0);
    const int Np = std::min(GetN(), kMaxN);
    double sum = 0.0;
    for (int n = 2; n <= Np - 2; ++n) {
        yieldN[n] = NeutronNumberYield(n);
        energyLeftN[n] = currentEnergyLeft;
        sphericalShareN[n] = yieldN[n] > 0.0 ? std::clamp(m_sphericalYield / yieldN[n], 0.0, 1.0) : 0.0;
        sum += yieldN[n];
    }
    if (!(sum > 0.0))
        return 0.0;
    const double scale = 2.0 * GetCrossSection() / sum;
    for (int n = 2; n <= Np - 2; ++n)
        yieldN[n] *= scale;
    yieldNDone = true;
    return sum;
}

double FissionCS::ChargeDistribution(int n)
{
    if (!yieldNDone)
        MassYields();
    if (n == lastChargeN)
        return kChargeRepeated;
    lastChargeN = n;
    std::fill(std::begin(chargeDistribution), std::end(chargeDistribution), 0.0);
    if (n < 0 || n > kMaxN)
        return 0.0;
    const double y = yieldN[n];
    if (!(y > 0.0))
        return 0.0;
    const double Zp = GetZ(), Np = GetN();
    const double Z1 = n * Zp / Np, Z2 = Zp - Z1;
    const double N1 = n, N2 = Np - n;
    const double beta1 = ScissionDeformation(Z1), beta2 = ScissionDeformation(Z2);
    double E[3];
    for (int k = -1; k <= 1; ++k)
        E[k + 1] = LiquidDropEnergy(Z1 + k, N1, beta1) + LiquidDropEnergy(Z2 - k, N2, beta2)
                   + ScissionCoulombEnergy(Z1 + k, N1, beta1, Z2 - k, N2, beta2, 2.0);
    double K = 0.5 * (E[0] - 2.0 * E[1] + E[2]);
    if (std::fabs(K) < 1e-20)
        K = 1e-20;
    const double s = -(0.5 * (E[2] - E[0])) / (2.0 * K);
    chargeShift[n] = s;
    const double Zc = Z1 + s;
    if (K < 0.01)
        K = 10.0;
    const double ratio = GetAValue() / Np;
    const double v = std::max(0.5 * std::sqrt(energyLeftN[n] / levelDensityA) / K, 0.4 * ratio * ratio);
    const int Zlast = std::min(GetZ() - 2, kMaxZ);
    double sum = 0.0;
    for (int Z = 2; Z <= Zlast; ++Z) {
        double D = std::exp(-(Zc - Z) * (Zc - Z) / (2.0 * v));
        if (oddEvenOn)
            D *= oddEvenFactor[OddEvenSlot(Z, n)];
        chargeDistribution[Z] = D;
        sum += D;
    }
    if (!(sum > 0.0))
        return 0.0;
    const double scale = y / sum;
    for (int Z = 2; Z <= Zlast; ++Z) {
        chargeDistribution[Z] *= scale;
        primaryMatrix->Set(Z, n, static_cast<float>(chargeDistribution[Z]), true);
    }
    return sum;
}

double FissionCS::FillMatrices(int zFirst, int zLast)
{
    if (matricesDone)
        return 2.0;
    stopped = false;
    const double limit = threshold();
    std::fill(std::begin(elementYield), std::end(elementYield), 0.0);
    std::fill(std::begin(massYield), std::end(massYield), 0.0);
    for (auto* m : {finalMatrix.get(), primaryMatrix.get(), meanMassLossMatrix.get(), meanNeutronLossMatrix.get(),
                    evaporatedMassMatrix.get(), evaporatedNeutronMatrix.get()})
        m->Clear();
    if (!(GetCrossSection() > 0.0)) {
        matricesDone = true;
        return 0.0;
    }
    const int Zp = GetZ(), Np = GetN();
    const int Zlast = std::min(Zp - 2, kMaxZ), Nlast = std::min(Np - 2, kMaxN);
    for (int n = 2; n <= Nlast; ++n) {
        ChargeDistribution(n);
        for (int Z = 2; Z <= Zlast; ++Z) {
            elementYield[Z] += chargeDistribution[Z];
            if (Z + n <= kMaxA)
                massYield[Z + n] += chargeDistribution[Z];
        }
    }

    int changed = 0;
    if (partnerCheckOn) {
        FissionCSmatrix& primary = *primaryMatrix;
        // Negligible fragments go first, so that a partner given the threshold below is not dropped again
        // when the sweep reaches it.
        for (int Z = 2; Z <= Zlast; ++Z)
            for (int n = 2; n <= Nlast; ++n) {
                const double y = primary.Get(Z, n, true);
                if (y > 0.0 && y < 10.0 * limit) {
                    primary.Set(Z, n, 0.0f, true);
                    ++changed;
                }
            }
        const NuclearData& data = nuclear();
        const s_option& option = options().option;
        const double Mtot = GetBareIonMass(data, option) + energyAboveBarrier / kAmu_MeV;
        for (int Z = 2; Z <= Zlast; ++Z)
            for (int n = 2; n <= Nlast; ++n) {
                if (!(primary.Get(Z, n, true) > 0.0))
                    continue;
                const int Zq = Zp - Z, Nq = Np - n;
                const double M = Celement(Z, n, Z, 0).GetBareIonMass(data, option) +
                                 Celement(Zq, Nq, Zq, 0).GetBareIonMass(data, option);
                if (Mtot < M) {
                    primary.Set(Z, n, 0.0f, true);
                    ++changed;
                } else if (!(primary.Get(Zq, Nq, true) > 0.0)) {
                    primary.Set(Zq, Nq, static_cast<float>(limit), true);
                    ++changed;
                }
            }
    }

    if (postScissionOn) {
        if (PostScissionEvaporation(zFirst, zLast) < 0.0) {
            ResetCache();
            stopped = true;
            return -1.0;
        }
    } else {
        finalMatrix->CopyFrom(*primaryMatrix);
    }
    int count = 0;
    for (int Z = 2; Z <= Zlast; ++Z)
        for (int n = 2; n <= Nlast; ++n)
            if (primaryMatrix->Get(Z, n, true) > 0.0)
                ++count;
    fragmentCount = count;
    matricesDone = true;
    return std::max(1, changed);
}

double FissionCS::FragmentCS(int Z, int N, bool primary)
{
    if (!matricesDone && FillMatrices(2, kMaxZ) < 0.0)
        return kMissingValue;
    const FissionCSmatrix& m = primary ? *primaryMatrix : *finalMatrix;
    return m.Get(Z, N, true);
}

double FissionCS::IsotoneYields()
{
    if (isotoneYieldDone)
        return GetCrossSection();
    std::fill(std::begin(isotoneYield), std::end(isotoneYield), 0.0);
    const int Zlast = std::min(GetZ() - 2, kMaxZ), Nlast = std::min(GetN() - 2, kMaxN);
    for (int Z = 2; Z <= Zlast; ++Z)
        for (int N = 2; N <= Nlast; ++N) {
            const double cs = FragmentCS(Z, N, false);
            if (cs < 0.0)
                return kMissingValue;
            isotoneYield[N] += cs;
        }
    isotoneYieldDone = true;
    return 1.0;
}

// The heavy fragment of the first shell channel is the spherical N = 82 fragment near doubly magic 132Sn: its
// closed shells keep it spherical up to scission, so it carries no deformation energy into its excitation,
// while the light partner and the fragments of the other channels take the liquid-drop deformation (Wilkins,
// Steinberg and Chasman, Phys. Rev. C 14 (1976) 1832; the channels of Brosa et al., Phys. Rep. 197 (1990)
// 167). This gives the sawtooth of the prompt neutrons: heavy fragments near A = 130 evaporate almost
// nothing at low excitation, and the isotopes one or two neutrons above N = 82 survive.
void FissionCS::FragmentExcitation(const Celement& fragment, double* e1, double* e2) const
{
    const Celement partner(GetZ() - fragment.GetZ(), GetN() - fragment.GetN(), GetZ() - fragment.GetZ(), 0);
    const double TXE = ScissionExcitationEnergy(fragment, partner);
    const int n = fragment.GetN();
    const double spherical = yieldNDone && n >= 0 && n <= kMaxN ? sphericalShareN[n] : 0.0;
    const bool heavy = fragment.GetN() >= partner.GetN();
    ShareExcitationBetweenFragments(LevelDensitySettingsFrom(options().values), options().option.Fission_FisTXEmethod,
                                    fragment, partner, TXE, e1, e2, heavy ? 1.0 - spherical : 1.0,
                                    heavy ? 1.0 : 1.0 - spherical);
}

} // namespace zefo
