#include "dialogs/montecarlo/fission_tke_scan.h"

#include "base/number_text.h"
#include "nucdata/Celement.h"
#include "nucdata/fission_barriers.h"
#include "numerics/units.h"
#include "options/Options.h"
#include "reactions/evaporation/level_density.h"
#include "reactions/fission/scission.h"
#include "reactions/kinematics/ReactionCinematique.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace zefo {

const char* const kTkeCurveNames[kTkeCurveCount] = {
    "TKE systematics (Wilkins) [A]",      "TKE from calculations [B]",
    "Excitation Energy (Light) from [B]", "Excitation Energy (Heavy) from [B]",
    "<d_n> - from light fragment",        "<d_n> - from heavy fragment",
    "<d_n> - sum",
};

namespace {

double massOf(const FissionScanContext& context, const Celement& nucleus)
{
    return nucleus.GetBareIonMass(context.nuclear, context.options.option);
}

// Energy dissipated on the way from saddle to scission, grown with the fissility Z^2/A.
double dissipatedEnergy(double Z, double A)
{
    return std::max(0.0, 3.53 * (Z * Z / A - 34.25));
}

} // namespace

double CompoundExcitation(const FissionScanContext& context, const ReactionCinematique& kinematics)
{
    const double q = kinematics.CompoundQValue(context.nuclear, context.options.option);
    if (q == -777.0)
        return q;
    // CompoundQValue is the entrance rest energy minus the compound's: add the kinetic energy in the
    // centre of mass (the invariant mass minus the entrance rest energy).
    return q + static_cast<double>(kinematics.sqrtS) - kinematics.EntranceMass();
}

double FissionTotalExcitation(const FissionScanContext& context, const ReactionCinematique& kinematics,
                              const Celement& c, const Celement& d)
{
    const s_option& o = context.options.option;
    if (o.Fission_FisTXEmethod != 0) {
        const LevelDensitySettings settings = LevelDensitySettingsFrom(context.options.values);
        const double q_MeV =
            (massOf(context, kinematics.Projectile()) - massOf(context, c) - massOf(context, d))
            * units::kAmu_MeV;
        const double a = LevelDensityParameter(settings, c, 0.0, false, false) +
                         LevelDensityParameter(settings, d, 0.0, false, false);
        const double fq = o.Fission_Fis_f * q_MeV;
        return static_cast<double>(kinematics.Projectile().excitation) + a * fq * fq;
    }
    const int Z = static_cast<int>(kinematics.CompoundZ()), A = static_cast<int>(kinematics.CompoundA());
    const double barrier = FissionBarrier(context.options, context.nuclear, A, Z, 0, -1.0, -1, false);
    return std::max(0.0, CompoundExcitation(context, kinematics) - barrier) + dissipatedEnergy(Z, A);
}

std::vector<distribution> FissionTkeCurves(const std::vector<FissionSplit>& splits)
{
    std::vector<distribution> curves;
    const int count = static_cast<int>(splits.size());
    if (count < 1)
        return curves;
    // One point is drawn as a short flat step of width 1.
    const int n = std::max(count - 1, 1);
    curves.reserve(kTkeCurveCount);
    for (int c = 0; c < kTkeCurveCount; ++c) {
        curves.emplace_back(2.0, 2.0 + n, n, "Z", kTkeCurveNames[c]);
        for (int i = 0; i <= n; ++i)
            curves.back().SetBinNonNegative(i, splits[static_cast<std::size_t>(std::min(i, count - 1))].values[c]);
    }
    return curves;
}

int SplitNeutrons(int Z, int N, int Z1)
{
    double n1 = static_cast<double>(N) / Z * Z1;
    if (Z - Z1 < Z1)
        n1 += 0.5;
    return static_cast<int>(n1);
}

FissionTkeScanResult FissionTkeScan(const ReactionCinematique& kinematics, const FissionScanContext& context,
                                    const ScanHooks& hooks)
{
    FissionTkeScanResult r;
    r.Z = static_cast<int>(kinematics.CompoundZ());
    r.N = static_cast<int>(kinematics.CompoundN());
    if (r.Z < 5) {
        // Z - 4 bins and a progress over Z - 3 splits: nothing to split below Z = 5.
        r.refused = true;
        r.message = StringPrintf("No charge splits for Z = %d.", r.Z);
        return r;
    }
    const Celement fissioning(r.Z, r.N, -1, 1);
    r.title = StringPrintf("TKE and <d_n> of fissioning nucleus: %s*", fissioning.Name(10).c_str());
    r.xMin = 2.0;
    r.xMax = r.Z - 2.0;

    const s_option& o = context.options.option;
    const bool byQValue = o.Fission_FisTXEmethod != 0;
    const LevelDensitySettings levelDensity = LevelDensitySettingsFrom(context.options.values);
    const Celement target(static_cast<const Celement&>(kinematics.Target()));
    const Celement projectile(static_cast<const Celement&>(kinematics.Projectile()));
    const double projectileEnergy_MeVu = static_cast<double>(kinematics.Projectile().TperA);
    const double projectileExcitation = static_cast<double>(kinematics.Projectile().excitation);
    // Method 0 gives every split the same TXE: its fragments do not enter it.
    const double sharedTxe = byQValue ? 0.0 : FissionTotalExcitation(context, kinematics, fissioning, fissioning);

    const int last = r.Z - 2;
    r.splits.reserve(static_cast<std::size_t>(last - 1));
    for (int Z1 = 2; Z1 <= last; ++Z1) {
        if (hooks.progress)
            hooks.progress((Z1 - 2) * 100 / (r.Z - 3), std::string());
        FissionSplit s;
        s.Z1 = Z1;
        s.Z2 = r.Z - Z1;
        s.N1 = SplitNeutrons(r.Z, r.N, Z1);
        s.N2 = r.N - s.N1;
        const Celement c(s.Z1, s.N1, s.Z1, 0), d(s.Z2, s.N2, s.Z2, 0);
        s.values[0] = WilkinsTKE(c, d);
        s.txe = byQValue ? FissionTotalExcitation(context, kinematics, c, d) : sharedTxe;
        double ec = 0.0, ed = 0.0;
        ShareExcitationBetweenFragments(levelDensity, o.Fission_FisTXEmethod, c, d, s.txe, &ec, &ed);

        ReactionCinematique decay(context.nuclear, o, projectileEnergy_MeVu, projectile, projectileExcitation,
                                  target, 0.0, c, ec, d, ed, true);
        double tke = 0.0;
        double lost[2] = {0.0, 0.0};
        for (int product = 0; product < 2; ++product) {
            const Celement* final = decay.EvaporateProduct(context.options, context.nuclear, nullptr,
                                                           product);
            const RelativElement& cm = product == 0 ? decay.EjectileCM() : decay.ResidueCM();
            tke += massOf(context, *final) * static_cast<double>(cm.TperA);
            lost[product] = product == 0 ? decay.ejectileMeanLoss : decay.residueMeanLoss;
        }
        s.values[1] = tke;
        if (s.N2 < s.N1) {
            std::swap(ec, ed);
            std::swap(lost[0], lost[1]);
        }
        s.values[2] = ec;
        s.values[3] = ed;
        s.values[4] = lost[0];
        s.values[5] = lost[1];
        s.values[6] = lost[0] + lost[1];
        for (int k = 0; k < kTkeCurveCount; ++k) {
            const double v = std::max(0.0, s.values[k]);
            if (k < 4) {
                r.energyMax = std::max(r.energyMax, v);
            } else {
                r.nucleonsMin = std::min(r.nucleonsMin, v);
                r.nucleonsMax = std::max(r.nucleonsMax, v);
            }
        }
        r.splits.push_back(s);
        if (Z1 < last && hooks.escapePressed && hooks.escapePressed()) {
            r.stopped = true;
            break;
        }
    }
    r.curves = FissionTkeCurves(r.splits);

    const double zc = kinematics.Ejectile().GetZ(), zd = kinematics.Residue().GetZ();
    r.bandHalfWidth = std::abs(zc - zd) / 2.0 + 0.00001;
    r.bandCentre = (zc + zd) / 2.0;

    r.labels[0] = StringPrintf(
        "Excitation energy: %.1f MeV;      TXEmethod: %1d%s   Shells: N1={%d,%.2f,%.2f},  N2={%d,%.2f,%.2f}",
        CompoundExcitation(context, kinematics), o.Fission_FisTXEmethod,
        byQValue ? StringPrintf(" (f=%.4f);", o.Fission_Fis_f).c_str() : ";", o.Fission_N0, o.Fission_dU0,
        o.Fission_C0, o.Fission_N1, o.Fission_dU1, o.Fission_C1);
    r.labels[1] = "assuming an unchanged charge density to get a fragment neutron number";
    r.labels[2] = "no shells and pairing corrections for TKE(Wilkins)";
    if (!kinematics.IsDecay())
        r.labels[2] += ";  suggesting Fusion-Fission reaction";
    return r;
}

} // namespace zefo
