#include "reactions/kinematics/ReactionCinematiqueDistribution.h"

#include "base/missing_value.h"
#include "nucdata/kinematics.h"
#include "numerics/angles.h"
#include "numerics/units.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace zefo {

namespace {

constexpr int kBisections = 64;      // halvings of a table cell: more than a double's mantissa
constexpr double kLowestTcm_MeV = 0.01;
constexpr double kSmallestCrossSectionAngle = 1e-5;   // rad: the cross section at 0 is taken here
constexpr double kLargestIntegralAngle = 3.14159265358979;

double clampToHalfTurn(double theta) { return std::clamp(theta, 0.0, 180.0); }

} // namespace

ReactionCinematiqueDistribution::ReactionCinematiqueDistribution(
    const NuclearData& data, const s_option& option, double TperA, const Celement& projectile,
    const Celement& target, const Celement& ejectile, const Celement& residue, double projectileExcitation,
    double targetExcitation, double ejectileExcitation, double residueExcitation, bool decayFlag, int points)
    : ReactionCinematique(data, option, -1.0, projectile, projectileExcitation, target, targetExcitation,
                          ejectile, ejectileExcitation, residue, residueExcitation, decayFlag),
      fragAngle(0.0, 180.0, points, "deg", "FragAngl"), resAngle(0.0, 180.0, points, "deg", "ResAngl"),
      fragEnergy(0.0, 180.0, points, "MeV/u", "FragEner"), resEnergy(0.0, 180.0, points, "MeV/u", "ResEner")
{
    if (TperA >= 0.0)
        Fill(TperA);
}

ReactionCinematiqueDistribution::ReactionCinematiqueDistribution(
    const NuclearData& data, const s_option& option, double TperA, const Celement& projectile,
    const Compound& material, const Celement& ejectile, const Celement& residue, double projectileExcitation,
    double targetExcitation, double ejectileExcitation, double residueExcitation, bool decayFlag, int points)
    : ReactionCinematique(data, option, -1.0, projectile, projectileExcitation, material, targetExcitation,
                          ejectile, ejectileExcitation, residue, residueExcitation, decayFlag),
      fragAngle(0.0, 180.0, points, "deg", "FragAngl"), resAngle(0.0, 180.0, points, "deg", "ResAngl"),
      fragEnergy(0.0, 180.0, points, "MeV/u", "FragEner"), resEnergy(0.0, 180.0, points, "MeV/u", "ResEner")
{
    if (TperA >= 0.0)
        Fill(TperA);
}

void ReactionCinematiqueDistribution::Fill(double TperA)
{
    SetProjectileEnergy(TperA);
    fillTables();
    maximumAngle(0, fragThetaMax, fragThetaMaxCM);
    maximumAngle(1, resThetaMax, resThetaMaxCM);
    fragEnergyCM = static_cast<double>(EjectileCM().TperA);
    resEnergyCM = static_cast<double>(ResidueCM().TperA);   // a photon's TperA is its energy
    // Ref: Phil. Mag. 21 (1911) 669; (a/2)^2 / sin^4(theta/2), a = Zp Zt e^2 / (2 Tcm).
    const double a = units::kCoulombConstant_MeVfm * Projectile().GetZ() * Target().GetZ() * 0.5 /
                     std::max(Tcm, kLowestTcm_MeV);
    rutherfordC = units::kMillibarnPerFm2 * (a / 2.0) * (a / 2.0);
}

void ReactionCinematiqueDistribution::fillTables()
{
    // Every point of the tables, whatever the settings say now: a table keeps the count it was built with.
    const int n = fragAngle.GetNumberOfBins();
    double* angle3 = fragAngle.GetValues();
    double* angle4 = resAngle.GetValues();
    double* energy3 = fragEnergy.GetValues();
    double* energy4 = resEnergy.GetValues();
    for (int i = 0; i <= n; ++i) {
        SetCmAngle(fragAngle.GetX(i));
        angle3[i] = std::max(0.0, static_cast<double>(Ejectile().theta));
        angle4[i] = std::max(0.0, static_cast<double>(Residue().theta));
        energy3[i] = std::max(0.0, static_cast<double>(Ejectile().TperA));
        energy4[i] = std::max(0.0, static_cast<double>(Residue().TperA));   // a photon: its energy
    }
    for (distribution* table : {&fragAngle, &resAngle, &fragEnergy, &resEnergy})
        table->ResetStatistics();
}

void ReactionCinematiqueDistribution::maximumAngle(int product, double& thetaMax, double& thetaMaxCM)
{
    // Candidates: the first point, the exact interior maximum (inverse kinematics) and the last point; a
    // later one wins only when it is larger.
    const distribution& table = angleTable(product);
    const int n = table.GetNumberOfBins();
    thetaMaxCM = table.GetX(0);
    thetaMax = table.GetBin(0);
    const double peak = CmAngleOfLargestLabAngle(product);
    if (peak >= 0.0) {
        const double atPeak = LabAngleAtCmAngle(peak, product);
        if (atPeak > thetaMax) {
            thetaMaxCM = peak;
            thetaMax = atPeak;
        }
    }
    if (table.GetBin(n) > thetaMax) {
        thetaMaxCM = table.GetX(n);
        thetaMax = table.GetBin(n);
    }
}

double ReactionCinematiqueDistribution::exactLabAngle(double thetaCm, int product) const
{
    return std::max(0.0, LabAngleAtCmAngle(thetaCm, product));
}

double ReactionCinematiqueDistribution::Value(double thetaCm, int product)
{
    const int sign = NormalizeAngle(thetaCm);
    return sign * exactLabAngle(thetaCm, product);
}

double ReactionCinematiqueDistribution::solveCmAngle(double thetaLab, int product, bool fromRight) const
{
    // The table's points bracket the solution; the exact kinematics pin it down. Between two points the
    // laboratory angle is monotonic once the cell holding an interior maximum is split there.
    const distribution& table = angleTable(product);
    const int n = table.GetNumberOfBins();
    const double peak = CmAngleOfLargestLabAngle(product);
    const auto crossing = [&](double a, double fa, double b, double fb, double& root) {
        if (fa == thetaLab) {
            root = a;
            return true;
        }
        if ((fa - thetaLab) * (fb - thetaLab) > 0.0)
            return false;
        // Bisection down to the last bit of the angle.
        for (int i = 0; i < kBisections && a != b; ++i) {
            const double m = 0.5 * (a + b);
            if (m == a || m == b)
                break;
            const double fm = exactLabAngle(m, product);
            if ((fa - thetaLab) * (fm - thetaLab) <= 0.0) {
                b = m;
            } else {
                a = m;
                fa = fm;
            }
        }
        root = 0.5 * (a + b);
        return true;
    };
    for (int k = 0; k < n; ++k) {
        const int i = fromRight ? n - k : k;
        const int j = fromRight ? i - 1 : i + 1;
        const double xi = table.GetX(i), xj = table.GetX(j);
        const double fi = table.GetBin(i), fj = table.GetBin(j);
        double root = 0.0;
        if (peak > std::min(xi, xj) && peak < std::max(xi, xj)) {
            const double fp = exactLabAngle(peak, product);
            if (crossing(xi, fi, peak, fp, root) || crossing(peak, fp, xj, fj, root))
                return root;
        } else if (crossing(xi, fi, xj, fj, root)) {
            return root;
        }
    }
    const double last = fromRight ? table.GetBin(0) : table.GetBin(n);
    return last == thetaLab ? table.GetX(fromRight ? 0 : n) : kMissingValue;
}

double ReactionCinematiqueDistribution::CmAngleFromLab(double thetaLab, int product, int branch)
{
    const int sign = NormalizeAngle(thetaLab);
    // -777 when the angle is not reached; the clamp turns it into 0.
    const double thetaCm = solveCmAngle(thetaLab, product, branch != 0);
    return clampToHalfTurn(sign * thetaCm);
}

double ReactionCinematiqueDistribution::EnergyAtCmAngle(double thetaCm, int product)
{
    NormalizeAngle(thetaCm);
    return std::max(0.0, LabEnergyAtCmAngle(thetaCm, product));
}

double ReactionCinematiqueDistribution::EnergyAtLabAngle(double thetaLab, int product, int branch)
{
    return EnergyAtCmAngle(CmAngleFromLab(thetaLab, product, branch), product);
}

double ReactionCinematiqueDistribution::VelocityRatioAtLabAngle(double thetaLab)
{
    const double energy = EnergyAtLabAngle(thetaLab, 0, 0);
    if (energy < 0.0)
        return -777.0;
    return BetaFromEnergyPerNucleon(energy) / static_cast<double>(Projectile().beta);
}

double ReactionCinematiqueDistribution::FrameFactor(double thetaCm, int product)
{
    NormalizeAngle(thetaCm);
    const double thetaLab = Value(thetaCm, product);
    // dOmega_cm / dOmega_lab = sin(theta_cm) dtheta_cm / (sin(theta_lab) dtheta_lab).
    const double slope = LabAngleSlope(thetaCm, product);
    const double d = std::fabs(std::sin(DegToRad(thetaLab)) * slope);
    return d > 0.0 ? std::fabs(std::sin(DegToRad(thetaCm)) / d) : 0.0;
}

bool ReactionCinematiqueDistribution::IsIdenticalPair() const
{
    return relativistic && Projectile().SameNucleus(Target());
}

double ReactionCinematiqueDistribution::McKinleyFeshbachFactor(double theta) const
{
    if (!relativistic)
        return 1.0;
    const double beta = BetaFromEnergyPerNucleon(fragEnergyCM);
    const double s = std::sin(theta / 2.0);
    // Ref: Phys. Rev. 74 (1948) 1759; 1 - beta^2 s^2 + pi alpha Z beta s (1-s).
    return 1.0 - (beta * s) * (beta * s) +
           std::numbers::pi * beta * Target().GetZ() * units::kFineStructureTwoBody * s * (1.0 - s);
}

double ReactionCinematiqueDistribution::MottTerm(double theta) const
{
    if (!IsIdenticalPair())
        return 0.0;
    const double J = Projectile().spin;
    const double epsilon = static_cast<int>(2.0 * J) % 2 == 0 ? 1.0 : -1.0;   // bosons +1, fermions -1
    const double c = std::cos(theta / 2.0), s = std::sin(theta / 2.0);
    const double c2 = c * c;
    // Ref: Proc. R. Soc. A 126 (1930) 259; the exchange term 1/c^4 and the interference
    // 2 eps cos(eta ln tan^2(theta/2)) / ((2J + 1) s^2 c^2), added to the direct 1/s^4.
    const double interference = std::cos(2.0 * GetEta() * std::log(std::tan(theta / 2.0)));
    return 1.0 / (c2 * c2) + 2.0 * epsilon * interference / ((2.0 * J + 1.0) * c2 * s * s);
}

double ReactionCinematiqueDistribution::CmCrossSection(double theta) const
{
    if (theta == 0.0)
        theta = kSmallestCrossSectionAngle;
    const double s = std::sin(theta / 2.0);
    const double s2 = s * s;
    return (1.0 / (s2 * s2) + MottTerm(theta)) * rutherfordC * McKinleyFeshbachFactor(theta);
}

double ReactionCinematiqueDistribution::CmCrossSectionDeg(double theta) const
{
    return CmCrossSection(DegToRad(theta));
}

double ReactionCinematiqueDistribution::RutherfordAngularIntegral(double theta1, double theta2) const
{
    if (theta1 * theta2 < 0.0 || theta1 == 0.0 || theta2 == 0.0)
        return 0.0;
    const double lo = std::min(std::fabs(theta1), std::fabs(theta2));
    const double hi = std::min(std::max(std::fabs(theta1), std::fabs(theta2)), kLargestIntegralAngle);
    // The integral of sin(theta) / sin^4(theta/2) over theta, halved: 1/sin^2(lo/2) - 1/sin^2(hi/2).
    const double sLo = std::sin(lo / 2.0), sHi = std::sin(hi / 2.0);
    return 1.0 / (sLo * sLo) - 1.0 / (sHi * sHi);
}

double ReactionCinematiqueDistribution::IntegratedCrossSection(double theta1, double theta2, double dPhi,
                                                               double dSigmadOmega) const
{
    if (dSigmadOmega == 0.0 && theta1 * theta2 == 0.0)
        return -777.0;
    const double c = scale * densityFactor * dPhi;
    if (dSigmadOmega == 0.0)
        return 2.0 * rutherfordC * RutherfordAngularIntegral(theta1, theta2) *
               McKinleyFeshbachFactor((theta1 + theta2) / 2.0) * c;
    return std::fabs(std::cos(theta1) - std::cos(theta2)) * dSigmadOmega * c;
}

double ReactionCinematiqueDistribution::IntegratedCrossSectionDeg(double theta1, double theta2, double dPhi,
                                                                  double dSigmadOmega) const
{
    return IntegratedCrossSection(DegToRad(theta1), DegToRad(theta2), DegToRad(dPhi), dSigmadOmega);
}

double ReactionCinematiqueDistribution::IntegratedCrossSectionLab(double theta1Lab, double theta2Lab,
                                                                  double dPhi, int branch,
                                                                  double dSigmadOmega)
{
    const double theta1Cm = CmAngleFromLab(theta1Lab, 0, branch);
    const double theta2Cm = CmAngleFromLab(theta2Lab, 0, branch);
    if (theta1Cm <= 0.0 || theta2Cm <= 0.0)
        return 0.0;
    return IntegratedCrossSectionDeg(theta1Cm, theta2Cm, dPhi, dSigmadOmega);
}

double ReactionCinematiqueDistribution::IntegratedCrossSectionLabRad(double theta1Lab, double theta2Lab,
                                                                     double dPhi, int branch,
                                                                     double dSigmadOmega)
{
    return IntegratedCrossSectionLab(RadToDeg(theta1Lab), RadToDeg(theta2Lab), RadToDeg(dPhi), branch,
                                     dSigmadOmega);
}

TwoBodyEjectileSummary SummariseEjectileTables(const NuclearData& data, const s_option& option, double TperA,
                                               const Celement& projectile, const Celement& target,
                                               const Celement& ejectile, const Celement& residue,
                                               double projectileExcitation, double targetExcitation,
                                               double ejectileExcitation, double residueExcitation, bool decay,
                                               int points)
{
    if (TperA < 0.0 || points < 1) {
        // Tables left empty, or a bin count the tables replace by the default: taken from the tables.
        ReactionCinematiqueDistribution tables(data, option, TperA, projectile, target, ejectile, residue,
                                               projectileExcitation, targetExcitation, ejectileExcitation,
                                               residueExcitation, decay, points);
        distribution energy(tables.FragEnergy());
        return {tables.fragThetaMax, energy.MinValue(), energy.MaxValue()};
    }
    ReactionCinematique reaction(data, option, -1.0, projectile, projectileExcitation, target, targetExcitation,
                                 ejectile, ejectileExcitation, residue, residueExcitation, decay);
    reaction.SetProjectileEnergy(TperA);
    // The tables' end points: distribution(0, 180, points).GetX(0) and GetX(points).
    const double first = 0.0;
    const double last = points * (180.0 / points) + 0.0;
    const auto angle = [&](double thetaCm) { return std::max(0.0, reaction.LabAngleAtCmAngle(thetaCm, 0)); };
    const auto energy = [&](double thetaCm) { return std::max(0.0, reaction.LabEnergyAtCmAngle(thetaCm, 0)); };
    TwoBodyEjectileSummary summary;
    // As maximumAngle takes it from the tables: a later candidate wins only when it is larger.
    summary.thetaMax = angle(first);
    const double peak = reaction.CmAngleOfLargestLabAngle(0);
    if (peak >= 0.0) {
        const double atPeak = reaction.LabAngleAtCmAngle(peak, 0);
        if (atPeak > summary.thetaMax)
            summary.thetaMax = atPeak;
    }
    if (const double atLast = angle(last); atLast > summary.thetaMax)
        summary.thetaMax = atLast;
    const double a = energy(first), b = energy(last);
    summary.minEnergy = std::min(a, b);
    summary.maxEnergy = std::max(a, b);
    return summary;
}

double TwoBodyVelocityRatio(const NuclearData& data, const s_option& option, double TperA,
                            const Celement& projectile, const Celement& target, const Celement& ejectile,
                            const Celement& residue, double thetaLab, int points)
{
    if (thetaLab == 0.0) {
        // Setting the energy leaves the ejectile at centre-of-mass angle 0: the forward-emitted one.
        const ReactionCinematique reaction(data, option, TperA, projectile, 0.0, target, 0.0, ejectile, 0.0,
                                           residue, 0.0, false);
        if (reaction.Projectile().beta <= 0.0L)
            return 1.0;
        return static_cast<double>(reaction.Ejectile().beta / reaction.Projectile().beta);
    }
    ReactionCinematiqueDistribution reaction(data, option, TperA, projectile, target, ejectile, residue, 0.0,
                                             0.0, 0.0, 0.0, false, points);
    if (reaction.Projectile().beta <= 0.0L)
        return 1.0;
    return reaction.VelocityRatioAtLabAngle(thetaLab);
}

} // namespace zefo
