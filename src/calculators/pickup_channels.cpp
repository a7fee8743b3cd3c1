/*
 * Turns a peripheral collision into a list of excited nuclei, each with a cross section and an
 * excitation window. MakePickupTables lays out the (dN, dZ) pairs, ComputePickupChannels fills the
 * other fields in place, and CsevFileText prints the result, so it has to come after the fill.
 * Cross sections come either from abrasion models on the two sides of the collision or from a
 * manual total divided by the channel weights. In the geometric case PrepareTargetSideFireball has
 * to run first, because the calculation refreshes only the projectile-side model.
 */
#include "calculators/pickup_channels.h"

#include "base/number_text.h"
#include "nucdata/Compound.h"
#include "nucdata/Cproj.h"
#include "nucdata/ReactionPartners.h"
#include "nucdata/kinematics.h"
#include "numerics/math_functions.h"
#include "options/LayerDefaults.h"
#include "options/s_option.h"
#include "platform/AtomicFile.h"
#include "reactions/evaporation/abrasion_removal.h"
#include "reactions/prefragment/Fireball.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace zefo {

namespace {

constexpr double kPickupLightSpeed_ms = 299792458.0;
// The contact length enters in units of 10^-13 m (fm x 10^-2), which sets the scale of Lambda.
constexpr double kPickupLengthScale = 1e13;
// Half width at half maximum of a Gaussian in units of its sigma, rounded as the list files carry it.
constexpr double kPickupHalfWidthPerSigma = 1.178;
// The abrasion term of a channel without abrasion: larger than any geometric cross section (mb).
constexpr double kNoAbrasionLimit_mb = 1e6;

// C(n1, k1) C(n2, k2) / C(n1 + n2, k1 + k2): k1 of n1 and k2 of n2 drawn at random among all n1 + n2.
double pickupDrawProbability(int k1, int n1, int k2, int n2)
{
    // InverseBinomial(k, n) is used as 1 / C(n, k), so the quotient stands upside down against the
    // formula above. One of 2 together with one of 2 gives (1/6) / (1/2 x 1/2) = 2/3.
    return static_cast<double>(InverseBinomial(k1 + k2, n1 + n2) /
                               (InverseBinomial(k1, n1) * InverseBinomial(k2, n2)));
}

} // namespace

// Until Finish the three means hold cross-section weighted sums, so nothing may be added
// afterwards without a Reset. The minima start at 200 and stay there, above the maxima, when no
// nucleus is added.
void s_pickup_statistics::Add(int Z, int N, double cs, double low, double high)
{
    ++count;
    sum += cs;
    meanEx += cs * (low + high) * 0.5;
    meanN += cs * N;
    meanZ += cs * Z;
    maxN = std::max(maxN, N);
    maxZ = std::max(maxZ, Z);
    minN = std::min(minN, N);
    minZ = std::min(minZ, Z);
}

// Divides in place, so it must run once per filling: a second call would divide the means again. A
// zero sum leaves them alone, which avoids 0 / 0.
void s_pickup_statistics::Finish()
{
    if (sum > 0.0) {
        meanEx /= sum;
        meanN /= sum;
        meanZ /= sum;
    }
}

std::vector<s_pickup_channel>& PickupTables::ForMode(int mode)
{
    return mode == 1 ? proton : mode == 2 ? neutron : both;
}

PickupTables MakePickupTables()
{
    PickupTables t;
    t.proton.resize(kPickupChannels);
    t.neutron.resize(kPickupChannels);
    t.both.resize(kPickupChannelsBoth);
    for (int b = 0; b < 5; ++b) {
        for (int k = 0; k < 21; ++k) {
            // Five blocks of 21 rows: b is the number of picked-up nucleons less one, k the change
            // of the other kind shifted by 10. Row 33 (b = 1, k = 12) is dN = 2, dZ = 2 in both
            // single tables.
            const int i = 21 * b + k;
            t.proton[i].dN = k - 10;
            t.proton[i].dZ = b + 1;
            t.neutron[i].dN = b + 1;
            t.neutron[i].dZ = k - 10;
            t.both[i] = t.neutron[i];
            s_pickup_channel& extra = t.both[kPickupChannels + i];
            // Gains of both kinds such as (2, 2) already stand in the neutron half, and repeating
            // them here would count them twice in the sums. The slot is kept so that the row
            // numbers stay regular.
            if (k - 10 <= 0) {
                extra.dN = k - 10;
                extra.dZ = b + 1;
            } else {
                extra.dN = extra.dZ = -1;
            }
        }
    }
    return t;
}

PickupSettings PickupSettingsOf(const s_option& option)
{
    PickupSettings s;
    s.Eabrasion = option.ProtonPickup_Eabrasion;
    s.Epickup = option.ProtonPickup_Epickup;
    s.Estart = option.ProtonPickup_Estart;
    s.Width = option.ProtonPickup_Width;
    s.Lambda = option.ProtonPickup_Lambda;
    s.mode = option.ProtonPickup_mode;
    s.CS = option.ProtonPickup_CS;
    return s;
}

// The cube root goes through a logarithm, so A must be above 0. For A = 27 the root is 3 and the
// radius 3.84 - 0.76 + 0.27 = 3.35 fm.
double PickupRadius_fm(double A)
{
    const double cubeRoot = std::exp(std::log(A) / 3.0);
    return 1.28 * cubeRoot - 0.76 + 0.8 / cubeRoot;
}

double PickupMeanNumber(int Ap, int At, double energy_MeVu, double Lambda_per_s)
{
    const double beta = BetaFromEnergyPerNucleon(energy_MeVu);
    // The negated test also stops a beta that is not a number; a beta of 0 would divide by zero
    // below.
    if (!(beta > 0.0))
        return 0.0;
    const double contact_fm = PickupRadius_fm(Ap) + PickupRadius_fm(At);
    return Lambda_per_s * contact_fm / (beta * kPickupLightSpeed_ms * kPickupLengthScale);
}

int ComputePickupChannels(const PickupReaction& reaction, s_pickup_channel* table, int count,
                          double manualTotal_mb, s_pickup_statistics& statistics, Fireball* targetFireball)
{
    const PickupSettings& s = reaction.settings;
    const int Zp = reaction.projectile->GetZ();
    const int Np = reaction.projectile->GetN();
    const int Ap = Zp + Np;
    const int Zt = reaction.target->GetElementZ(0);
    const int Nt = reaction.target->IngredientN(0);
    const int At = Zt + Nt;
    const double mu = PickupMeanNumber(Ap, At, reaction.projectile->GetEnergy(), s.Lambda);
    const bool geometric = s.CS == 0;
    if (geometric && reaction.projectileFireball) {
        ReactionPartners partners;
        partners.beam = reaction.projectile;
        partners.target = const_cast<Compound*>(reaction.target);   // read only: compared and copied
        reaction.projectileFireball->ensureCurrent(partners);
    }

    double weights = 0.0;
    for (int i = 0; i < count; ++i) {
        s_pickup_channel& c = table[i];
        const int nRemN = std::abs(std::min(c.dN, 0)), nRemZ = std::abs(std::min(c.dZ, 0));
        const int nRem = nRemN + nRemZ;
        const int nPickN = std::max(c.dN, 0), nPickZ = std::max(c.dZ, 0);
        const int nPick = nPickN + nPickZ;
        const bool placeholder = c.dN < 0 && c.dZ < 0;
        c.CrossSection = 0.0;
        double u = 1.0, v = 1.0, Ea = 0.0, sa = 0.0, above = 0.0, mean = 0.0;

        if (placeholder) {
            c.AbrasionProbability = 0.0;
            u = 0.0;
        } else if (nRem > 0) {
            // More nucleons of a kind than the projectile has cannot be removed.
            c.AbrasionProbability = nRemN > Np || nRemZ > Zp ? 0.0 : pickupDrawProbability(nRemN, Np, nRemZ, Zp);
            Ea = nRem * s.Eabrasion;
            sa = std::sqrt(static_cast<double>(nRem)) * s.Eabrasion * s.Width;
            if (geometric && reaction.projectileFireball)
                u = reaction.projectileFireball->AbrasionCrossSection(Ap - nRem, above, mean);
        } else {
            c.AbrasionProbability = 1.0;
            // With nothing abraded the projectile side sets no limit; the large value leaves the
            // minimum taken below to the target side.
            u = kNoAbrasionLimit_mb;
        }

        if (placeholder || nPickN > Nt || nPickZ > Zt || nPick > At) {
            c.PickupProbability = 0.0;
        } else {
            c.PickupProbability = pickupDrawProbability(nPickN, Nt, nPickZ, Zt);
            if (geometric && targetFireball)
                v = targetFireball->AbrasionCrossSection(At - nPick, above, mean);
        }

        const double Ep = nPick * s.Epickup;
        const double sp = std::sqrt(static_cast<double>(nPick)) * s.Epickup * s.Width;
        const double E = Ep + Ea;
        const double sigmaSquared = sp * sp + sa * sa;
        const double sigma = sigmaSquared > 0.0 ? std::sqrt(sigmaSquared) : 0.0;
        // One nucleon abraded and one picked up at 11 and 7 MeV with Width 0.64: E = 18, sigma =
        // sqrt(7.04^2 + 4.48^2) = 8.34, so the window is 8.17 .. 27.83 MeV. The lower edge is cut
        // at 0 because an excitation energy cannot be negative.
        c.ExLow = std::max(E - kPickupHalfWidthPerSigma * sigma, 0.0);
        c.ExHigh = E + kPickupHalfWidthPerSigma * sigma;

        c.PoissonProbability = IntPower(mu, nPick) * std::exp(-mu) / static_cast<double>(Factorial(nPick));
        // The smaller of the two sides limits the channel. The weights are still filled in this
        // mode but do not enter the cross section.
        if (c.PickupProbability > 0.0 && geometric)
            c.CrossSection = std::min(u, v);
        c.Weight = c.PoissonProbability * c.AbrasionProbability * c.PickupProbability;
        weights += c.Weight;
    }
    // The manual total is shared out by the weights; without any weight nothing is picked up.
    if (!geometric) {
        for (int i = 0; i < count; ++i)
            table[i].CrossSection = weights > 0.0 ? manualTotal_mb * table[i].Weight / weights : 0.0;
    }

    // This needs a pass of its own, since manual cross sections are known only after all the
    // weights are summed. Reset drops the figures of an earlier calculation.
    statistics.Reset();
    for (int i = 0; i < count; ++i) {
        const s_pickup_channel& c = table[i];
        if (c.CrossSection > 0.0)
            statistics.Add(Zp + c.dZ, Np + c.dN, c.CrossSection, c.ExLow, c.ExHigh);
    }
    statistics.Finish();
    return 1;
}

void PrepareTargetSideFireball(Fireball& fireball, const Cproj& projectile, const Compound& target)
{
    // The target nucleus flies onto the projectile's isotope; copies keep the caller's reaction untouched.
    Compound swappedTarget(LayerDefaults{}, projectile.GetZ(), 1.0, 0);
    swappedTarget.SetIngredientMass(0, projectile.GetA());
    Cproj swappedProjectile(projectile);
    swappedProjectile.SetZNQ(target.GetElementZ(0), target.IngredientN(0), target.GetElementZ(0));
    fireball.Update(swappedProjectile, swappedTarget);
}

std::string CsevFileText(const PickupReaction& reaction, const s_pickup_channel* table, int count,
                         double manualTotal_mb)
{
    const PickupSettings& s = reaction.settings;
    const Cproj& p = *reaction.projectile;
    std::string text = StringPrintf("! %s(%.1f MeV/u) + ", p.Name().c_str(), p.GetEnergy());
    text += StringPrintf("%s -> pickup\n", reaction.target->FormulaText(0).c_str());
    // The CS entry is the manual total in mb, not the mode switch of the same name in the
    // settings.
    text += StringPrintf("! E_abrasion=%.1f, E_pickup=%.1f,  E_start=%.1f, Width=%.3f, lambda=%.1e, CS=%.2g\n",
                         s.Eabrasion, s.Epickup, s.Estart, s.Width, s.Lambda, manualTotal_mb);
    text += "! Z\tN\tCS\tdCS\tShape\tExLow\tExHigh\n";
    for (int i = 0; i < count; ++i) {
        const s_pickup_channel& c = table[i];
        if (c.CrossSection > 0.0)
            text += StringPrintf("%d\t%d\t%.3g\t0\tR0\t%.3f\t%.3f\n", p.GetZ() + c.dZ, p.GetN() + c.dN,
                                 c.CrossSection, c.ExLow, c.ExHigh);
    }
    return text;
}

bool WriteCsevFile(const std::string& path, const PickupReaction& reaction, const s_pickup_channel* table,
                   int count, double manualTotal_mb, std::string* error)
{
    return WriteFileAtomically(path, CsevFileText(reaction, table, count, manualTotal_mb), error);
}

} // namespace zefo
