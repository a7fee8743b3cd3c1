/*
 * Computes the cross sections of fission fragments, cell by cell in Z and N, for one fissioning
 * nucleus. FillMatrices drives the work: MassYields gives the yield for each fragment neutron
 * number, ChargeDistribution spreads it over Z, a partner check removes closed splits, and
 * post-scission evaporation turns the primary table into the final one. With a wide excitation
 * spread the primary step is repeated at several energies and averaged. Results are cached behind
 * flags, so a change of nucleus, energy, cross section, width or switch must go through a setter
 * that calls ResetCache.
 */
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

// The base class is told to keep its tables because FillMatrices uses all six without a null test.
// The excitation energy starts at 0, so the yields are zero until a caller sets an energy above
// the barrier.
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
    // No fragment has neutron number -1, so the next ChargeDistribution call calculates instead of
    // reporting a repeat.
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
    // An unchanged energy keeps the cached tables, and in that case the update flag has no effect.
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

void FissionCS::SetExcitationWidth(double width_MeV)
{
    const double width = std::max(0.0, width_MeV);
    if (width == GetExcitationWidth())
        return;
    // The caches go but UpdateAtEnergy is not needed, since none of its parameters depend on the
    // width.
    SetValues(GetCrossSection(), GetExcitationEnergy(), width);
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
    // Needs UpdateAtEnergy to have run at the present energy. A neutron number outside the
    // nucleus, or an energy at or below the barrier, gives a yield of zero.
    const double Np = GetN();
    const double Efis = energyAboveBarrier;
    if (x <= 0.0 || x >= Np || Efis <= 0.0)
        return 0.0;
    const double d = x - 0.5 * Np;
    // The yield is symmetric about Np/2, so the shell valleys are evaluated on the heavy side
    // only: with Np = 146, x = 60 is treated as 86. The distance d is used only squared, so its
    // sign does not matter.
    if (x < 0.5 * Np)
        x = Np - x;
    const double a = levelDensityA, CN = curvatureN;
    const double V = d * d * CN;
    const double S = 2.0 * std::sqrt(a * Efis);
    const double w = (0.5 / CN) * std::sqrt(Efis / a);
    const double Ysym = w > 1e-20 ? std::exp(S) * std::exp(-d * d / w) : 0.0;
    const double Eleft = std::max(0.0, Efis - V);
    // This member and m_sphericalYield are side results of the call. MassYields must read them
    // right after each call, before the next neutron number overwrites them.
    currentEnergyLeft = Eleft;
    m_sphericalYield = 0.0;

    const std::array<s_fission_shell, 2> shells = FissionShellsFromOptions(options().option);
    double Y = Ysym;
    for (int i = 0; i < 2; ++i) {
        const s_fission_shell& shell = shells[static_cast<std::size_t>(i)];
        // The shell is placed at its heavy-side position: a shell at N = 82 stays at 82 for Np =
        // 146 but moves to 88 for Np = 170. A shell that does not fit inside the nucleus is
        // skipped.
        const double P = std::max<double>(shell.N, Np - shell.N);
        if (P >= Np)
            continue;
        const double Vi = 0.5 * shell.C * (P - x) * (P - x) + shell.dU;
        const double Ei = Eleft + Vi;
        const double damp = std::exp(-shellDamping * Ei);
        // A negative shell potential adds to the energy available in the valley, and the damping
        // takes this gain away as the excitation rises.
        const double Ep = std::max(0.0, Eleft - Vi * damp);
        const double Si = 2.0 * std::sqrt(a * Ep);
        // A shell that has faded this far is left out, because its damped stiffness is the divisor
        // of the width below and would be practically zero.
        if (damp < 1e-40)
            continue;
        double wi = 0.5 * std::sqrt(Ep / a) / (0.5 * shell.C * damp);
        if (i == 0) {
            if (z2OverA >= 35.0 && wi < 21.0)
                wi = 21.0;
        } else {
            // The floor for the second channel rises with fissility: z2OverA = 35.5 gives 35.
            // Below 33 it is negative and has no effect.
            wi = std::max(wi, 14.0 * (z2OverA - 33.0));
        }
        if (wi >= 1e-20) {
            // Only the part above the symmetric yield is added, so the symmetric valley is not
            // counted again in each shell channel.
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
    // Callers should test the result only for being positive: it is the cross section when cached,
    // the unscaled sum after a fresh calculation and 0 when there is no yield.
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
    // Each fission makes two fragments, so the yields add up to twice the cross section: 200 mb
    // for a fission cross section of 100 mb.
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
    // On a repeated neutron number the array still holds the right values, and the special return
    // code says that nothing was recalculated.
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
    // The starting point is a fragment with the charge-to-neutron ratio of the whole nucleus: for
    // Z = 92 and N = 144, n = 82 gives Z1 = 52.4.
    const double Z1 = n * Zp / Np, Z2 = Zp - Z1;
    const double N1 = n, N2 = Np - n;
    const double beta1 = ScissionDeformation(Z1), beta2 = ScissionDeformation(Z2);
    double E[3];
    for (int k = -1; k <= 1; ++k)
        E[k + 1] = LiquidDropEnergy(Z1 + k, N1, beta1) + LiquidDropEnergy(Z2 - k, N2, beta2)
                   + ScissionCoulombEnergy(Z1 + k, N1, beta1, Z2 - k, N2, beta2, 2.0);
    // A parabola is laid through the energies at Z1 - 1, Z1 and Z1 + 1; K is its stiffness and s
    // its minimum relative to Z1. Energies of 3, 1 and 1 give K = 1 and s = 0.5.
    double K = 0.5 * (E[0] - 2.0 * E[1] + E[2]);
    if (std::fabs(K) < 1e-20)
        K = 1e-20;
    const double s = -(0.5 * (E[2] - E[0])) / (2.0 * K);
    chargeShift[n] = s;
    const double Zc = Z1 + s;
    // The replacement comes after the shift has been taken, so it affects only the width of the
    // charge distribution.
    if (K < 0.01)
        K = 10.0;
    const double ratio = GetAValue() / Np;
    // The variance is the temperature sqrt(E/a) over 2K, with a floor that keeps the distribution
    // from collapsing at low energy. For A/N = 236/144 the floor is about 1.07.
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
    // Scaled so that the charges of this neutron number add up to yieldN[n], whatever the odd-even
    // factors did to the sum.
    const double scale = y / sum;
    for (int Z = 2; Z <= Zlast; ++Z) {
        chargeDistribution[Z] *= scale;
        // The primary table is filled here as a side effect. In the calculation over the spread
        // these values are temporary and the averaged ones replace them.
        primaryMatrix->Set(Z, n, static_cast<float>(chargeDistribution[Z]), true);
    }
    return sum;
}

namespace {

// Seven-point Gauss-Hermite rule for the mean over a normal distribution: nodes in standard deviations,
// weights summing to 1 (Abramowitz and Stegun, Table 25.10, scaled to the unit normal).
constexpr int kSpreadNodes = 7;
constexpr double kSpreadNode[kSpreadNodes] = {-3.7504397177257425, -2.3667594107345411, -1.1544053947399682, 0.0,
                                              1.1544053947399682,  2.3667594107345411,  3.7504397177257425};
constexpr double kSpreadWeight[kSpreadNodes] = {5.482688559722184e-4, 3.0757123967586484e-2, 0.24012317860501275,
                                                0.45714285714285713,  0.24012317860501275,   3.0757123967586484e-2,
                                                5.482688559722184e-4};
// Below this width (MeV) the spread changes nothing the fragments' own excitation spread does not cover.
constexpr double kSmallestSpread_MeV = 0.5;

} // namespace

double FissionCS::fillPrimary()
{
    // An empty spread with stride 0 makes fragmentExcitationOverSpread fall back to the single
    // central energy, so nothing from an earlier wide calculation is used.
    m_spreadMean.clear();
    m_spreadVariance.clear();
    m_spreadStride = 0;
    if (GetExcitationWidth() >= kSmallestSpread_MeV)
        return fillPrimaryOverSpread();
    const int Zlast = std::min(GetZ() - 2, kMaxZ), Nlast = std::min(GetN() - 2, kMaxN);
    for (int n = 2; n <= Nlast; ++n) {
        ChargeDistribution(n);
        for (int Z = 2; Z <= Zlast; ++Z) {
            elementYield[Z] += chargeDistribution[Z];
            if (Z + n <= kMaxA)
                massYield[Z + n] += chargeDistribution[Z];
        }
    }
    return energyAboveBarrier;
}

// The mixture of the primary fragments over the excitation spread: at each node energy of the rule that lies
// above the barrier, the yields and charge distributions of that energy (their widths and the share of the
// symmetric valley grow with it), weighted by the node's weight, the weights of the nodes above the barrier
// renormalised to 1 (every member of the population fissions). Each primary cell keeps the mean and variance
// of its fragment's excitation at scission over the nodes, for the post-scission evaporation.
double FissionCS::fillPrimaryOverSpread()
{
    const double E0 = GetExcitationEnergy(), width = GetExcitationWidth();
    const int Zlast = std::min(GetZ() - 2, kMaxZ), Nlast = std::min(GetN() - 2, kMaxN);
    const int stride = Nlast + 1;
    const std::size_t cells = static_cast<std::size_t>((Zlast + 1) * stride);
    std::vector<double> yield(cells, 0.0), sumE(cells, 0.0), sumE2(cells, 0.0);
    double yieldSum[kMaxN + 1] = {}, shiftSum[kMaxN + 1] = {}, leftSum[kMaxN + 1] = {}, sphericalSum[kMaxN + 1] = {};

    double weights = 0.0;
    for (int k = 0; k < kSpreadNodes; ++k) {
        // The base-class setter is called by name because the override in this class would reset
        // the caches in the middle of the fill. This first pass only adds up the weights of the
        // nodes above the barrier. With E0 1 MeV above it and a width of 2 MeV, the upper four
        // nodes count and the weights add up to 0.729.
        FissileNucleus::SetExcitationEnergy(E0 + kSpreadNode[k] * width, true);
        if (energyAboveBarrier > 0.0)
            weights += kSpreadWeight[k];
    }
    double hottest = -1.0;
    const double limit = threshold();
    for (int k = 0; k < kSpreadNodes && weights > 0.0; ++k) {
        FissileNucleus::SetExcitationEnergy(E0 + kSpreadNode[k] * width, true);
        if (!(energyAboveBarrier > 0.0))
            continue;
        // The yields belong to the previous node's energy, so both caches are invalidated before
        // they are calculated at this one.
        yieldNDone = false;
        lastChargeN = -1;
        if (!(MassYields() > 0.0))
            continue;
        hottest = std::max(hottest, energyAboveBarrier);
        const double w = kSpreadWeight[k] / weights;
        for (int n = 2; n <= Nlast; ++n) {
            yieldSum[n] += w * yieldN[n];
            // Weighted with the yield as well as the node, so that dividing by yieldSum later
            // gives the mean per fragment.
            leftSum[n] += w * yieldN[n] * energyLeftN[n];
            sphericalSum[n] += w * yieldN[n] * sphericalShareN[n];
            if (!(ChargeDistribution(n) > 0.0))
                continue;
            shiftSum[n] += w * yieldN[n] * chargeShift[n];
            for (int Z = 2; Z <= Zlast; ++Z) {
                const double y = w * chargeDistribution[Z];
                if (!(y > 0.0))
                    continue;
                const std::size_t cell = static_cast<std::size_t>(Z * stride + n);
                yield[cell] += y;
                // The fragment's excitation matters only where the cell can reach the evaporation.
                if (!(chargeDistribution[Z] >= limit))
                    continue;
                double e1 = 0.0, e2 = 0.0;
                // Must run while this node's energy and spherical shares are in place, since
                // FragmentExcitation reads both. The second energy is not stored because the
                // partner has a cell of its own.
                FragmentExcitation(Celement(Z, n, Z, 0), &e1, &e2);
                sumE[cell] += y * e1;
                sumE2[cell] += y * e1 * e1;
            }
        }
    }
    // The nodes changed the stored excitation energy, so the central value and its parameters are
    // put back. The charge array still belongs to the last node and must not be taken for a valid
    // repeat.
    FissileNucleus::SetExcitationEnergy(E0, true);
    lastChargeN = -1;
    if (!(hottest > 0.0)) {
        yieldNDone = false;
        return hottest;
    }

    m_spreadStride = stride;
    // A mean of -1 marks a cell without a stored excitation; fragmentExcitationOverSpread then
    // uses the central energy for it.
    m_spreadMean.assign(cells, -1.0f);
    m_spreadVariance.assign(cells, 0.0f);
    for (int n = 2; n <= Nlast; ++n) {
        const double y = yieldSum[n];
        yieldN[n] = y;
        energyLeftN[n] = y > 0.0 ? leftSum[n] / y : 0.0;
        sphericalShareN[n] = y > 0.0 ? std::clamp(sphericalSum[n] / y, 0.0, 1.0) : 0.0;
        chargeShift[n] = y > 0.0 ? shiftSum[n] / y : 0.0;
        for (int Z = 2; Z <= Zlast; ++Z) {
            const std::size_t cell = static_cast<std::size_t>(Z * stride + n);
            const double c = yield[cell];
            primaryMatrix->Set(Z, n, static_cast<float>(c), true);
            elementYield[Z] += c;
            if (Z + n <= kMaxA)
                massYield[Z + n] += c;
            if (!(sumE[cell] > 0.0))
                continue;
            const double mean = sumE[cell] / c;
            m_spreadMean[cell] = static_cast<float>(mean);
            // Mean square minus squared mean: equal parts at 10 and 20 MeV give 250 - 225 = 25.
            // Rounding can make the difference slightly negative, hence the limit at 0.
            m_spreadVariance[cell] = static_cast<float>(std::max(0.0, sumE2[cell] / c - mean * mean));
        }
    }
    // Set so that a later MassYields call keeps the averaged yields instead of recalculating them
    // at the central energy.
    yieldNDone = true;
    return hottest;
}

void FissionCS::fragmentExcitationOverSpread(const Celement& fragment, double* mean, double* sigma) const
{
    const double own = options().option.Fission_FisEXsigma;
    const int Z = fragment.GetZ(), N = fragment.GetN();
    // The spread between nodes adds in quadrature to the fragment's own width: an own width of 3
    // MeV and a variance of 16 give 5 MeV. Cells outside the stored table take the central energy
    // and the own width alone.
    if (m_spreadStride > 0 && Z >= 0 && N >= 0 && N < m_spreadStride) {
        const std::size_t cell = static_cast<std::size_t>(Z * m_spreadStride + N);
        if (cell < m_spreadMean.size() && m_spreadMean[cell] >= 0.0f) {
            *mean = m_spreadMean[cell];
            *sigma = std::sqrt(own * own + m_spreadVariance[cell]);
            return;
        }
    }
    double e2 = 0.0;
    FragmentExcitation(fragment, mean, &e2);
    *sigma = own;
}

double FissionCS::FillMatrices(int zFirst, int zLast)
{
    // A negative result means the evaporation was stopped. Otherwise the value is 2 for tables
    // already filled, 0 without a cross section, or the number of cells changed by the partner
    // check, at least 1.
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
    const double hottest = fillPrimary();

    int changed = 0;
    if (partnerCheckOn) {
        FissionCSmatrix& primary = *primaryMatrix;
        // Negligible fragments go first, so that a partner given the threshold below is not dropped again
        // when the sweep reaches it.
        for (int Z = 2; Z <= Zlast; ++Z)
            for (int n = 2; n <= Nlast; ++n) {
                const double y = primary.Get(Z, n, true);
                // The cut lies at ten times the limit: for 100 mb and a suppression of 1e-6, cells
                // below 1e-3 mb are cleared.
                if (y > 0.0 && y < 10.0 * limit) {
                    primary.Set(Z, n, 0.0f, true);
                    ++changed;
                }
            }
        const NuclearData& data = nuclear();
        const s_option& option = options().option;
        // A split is open when the hottest energy the nucleus fissioned at pays for it.
        const double Mtot = GetBareIonMass(data, option) + hottest / kAmu_MeV;
        for (int Z = 2; Z <= Zlast; ++Z)
            for (int n = 2; n <= Nlast; ++n) {
                if (!(primary.Get(Z, n, true) > 0.0))
                    continue;
                const int Zq = Zp - Z, Nq = Np - n;
                const double M = Celement(Z, n, Z, 0).GetBareIonMass(data, option) +
                                 Celement(Zq, Nq, Zq, 0).GetBareIonMass(data, option);
                // Both fragments of a split have the same mass sum, so a closed split loses both.
                // In an open split a missing partner gets the threshold value, so that each
                // remaining fragment has a counterpart.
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
        // After a stop the tables are only partly filled, so the caches are reset and the next
        // request starts from the beginning.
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
    // The first request fills the tables over the whole Z range; a stopped fill is reported as a
    // missing value, not as a zero cross section.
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
            // The first call here may start the whole fill. If that is stopped, the done flag
            // stays false and a later call tries again.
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
    // The share is 0 until the yields are ready, which treats both fragments as fully deformed.
    const double spherical = yieldNDone && n >= 0 && n <= kMaxN ? sphericalShareN[n] : 0.0;
    const bool heavy = fragment.GetN() >= partner.GetN();
    // The last two arguments scale the deformation of the fragment and of its partner. With a
    // spherical share of 0.8 the heavy one gets 0.2 and the light one 1, whichever was passed in;
    // equal neutron numbers count the given fragment as heavy.
    ShareExcitationBetweenFragments(LevelDensitySettingsFrom(options().values), options().option.Fission_FisTXEmethod,
                                    fragment, partner, TXE, e1, e2, heavy ? 1.0 - spherical : 1.0,
                                    heavy ? 1.0 : 1.0 - spherical);
}

} // namespace zefo
