#pragma once
// Exact relativistic two-body kinematics, worked out apart from the program's own, for the tests of the
// fragment scatter plot.
#include "nucdata/Celement.h"
#include "session/Session.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace zefo::test {

inline constexpr long double kAmu = 931.494061L;      // MeV per u, as the mass tables are read
inline constexpr long double kC_cmns = 29.9792458L;   // speed of light, cm/ns
inline constexpr long double kPi = std::numbers::pi_v<long double>;

// Exact relativistic two-body kinematics of a + A -> b + B, or of the decay a -> b + B (A absent): the
// centre-of-mass motion and, for a centre-of-mass angle of b, b's laboratory energy, angle and velocity.
// Masses are rest energies in MeV with the excitation included; energies per nucleon are per u of the
// bare ion mass, as the plot shows them.
struct ExactTwoBody {
    long double beta = 0, gamma = 1;     // centre of mass
    long double E3 = 0, p3 = 0, M3 = 0;  // ejectile in the centre of mass, MeV and MeV/c
    long double E4 = 0, p4 = 0, M4 = 0;  // residue (MeV, MeV/c)
    long double u3 = 0, u4 = 0;          // bare ion masses, u

    ExactTwoBody(long double Ma, long double ua, long double TperA, long double Mt, long double Mb,
                 long double ub, long double Mr, long double ur)
        : M3(Mb), M4(Mr), u3(ub), u4(ur)
    {
        const long double Ea = Ma + ua * TperA;
        const long double pa = std::sqrt(Ea * Ea - Ma * Ma);
        const long double Etot = Ea + Mt;
        beta = pa / Etot;
        gamma = 1.0L / std::sqrt(1.0L - beta * beta);
        const long double s = Etot * Etot - pa * pa;
        const long double rootS = std::sqrt(s);
        E3 = (s + M3 * M3 - M4 * M4) / (2.0L * rootS);
        E4 = (s + M4 * M4 - M3 * M3) / (2.0L * rootS);
        p3 = std::sqrt(E3 * E3 - M3 * M3);
        p4 = std::sqrt(E4 * E4 - M4 * M4);
    }
    // Laboratory total energy and momentum components of the ejectile (or the residue, which leaves at
    // 180 degrees minus the angle) at the cosine c of the ejectile's centre-of-mass angle.
    struct Lab { long double E, pz, pt, TperA, theta_mrad, vz_cmns, vt_cmns; };
    Lab at(long double c, bool residue = false) const
    {
        const long double Es = residue ? E4 : E3, ps = residue ? p4 : p3, m = residue ? M4 : M3;
        const long double u = residue ? u4 : u3;
        const long double cs = residue ? -c : c;
        const long double s = std::sqrt(std::max(0.0L, 1.0L - cs * cs));
        Lab l;
        l.E = gamma * (Es + beta * ps * cs);
        l.pz = gamma * (ps * cs + beta * Es);
        l.pt = ps * s;
        l.TperA = (l.E - m) / u;
        l.theta_mrad = 1000.0L * std::atan2(l.pt, l.pz);
        l.vz_cmns = l.pz / l.E * kC_cmns;
        l.vt_cmns = l.pt / l.E * kC_cmns;
        return l;
    }
    // The cosine of the centre-of-mass angle that gives the ejectile this laboratory energy per nucleon: the
    // energy is linear in it.
    long double cosineOfEnergy(long double TperA) const
    {
        return ((TperA * u3 + M3) / gamma - E3) / (beta * p3);
    }
    // Largest laboratory angle (mrad): 1/(gamma sqrt(g^2 - 1)) for g = beta / beta* > 1, else 180 degrees.
    long double thetaMax_mrad(bool residue = false) const
    {
        const long double bs = residue ? p4 / E4 : p3 / E3;
        const long double g = beta / bs;
        if (g <= 1.0L)
            return 1000.0L * kPi;
        return 1000.0L * std::atan(1.0L / (gamma * std::sqrt(g * g - 1.0L)));
    }
    // Largest transverse velocity (cm/ns) over the centre-of-mass angles, by a fine scan.
    long double vtMax_cmns() const
    {
        long double best = 0;
        for (int i = 0; i <= 200000; ++i)
            best = std::max(best, at(std::cos(kPi * i / 200000)).vt_cmns);
        return best;
    }
};

// The kinematics of projectile + target -> ejectile + residue (the target left out of a decay) at the
// projectile's energy per nucleon, with the masses of the session's tables and the products' excitations.
inline ExactTwoBody ExactReaction(Session& session, const Celement& projectile, const Celement& target,
                                  const Celement& ejectile, const Celement& residue, double energy_MeVu,
                                  double ejectileExcitation, double residueExcitation, bool decay)
{
    const auto mass = [&session](const Celement& n) {
        return n.GetBareIonMass(session.nuclear, session.options.option);
    };
    const long double Mt = decay ? 0.0L : mass(target) * kAmu;
    return ExactTwoBody(mass(projectile) * kAmu, mass(projectile), energy_MeVu, Mt,
                        mass(ejectile) * kAmu + ejectileExcitation, mass(ejectile),
                        mass(residue) * kAmu + residueExcitation, mass(residue));
}

} // namespace zefo::test
