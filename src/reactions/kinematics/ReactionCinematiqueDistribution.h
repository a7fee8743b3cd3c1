#pragma once
// The two-body kinematics of a reaction tabulated over the ejectile's centre-of-mass angle 0..180 degrees:
// the laboratory angles and the energies per nucleon of both products. From the tables it answers the
// laboratory angle of a centre-of-mass angle, the centre-of-mass angle (on either branch) of a laboratory
// angle, the energy at a laboratory angle, the maximum laboratory angles and the factor that turns a
// centre-of-mass differential cross section into a laboratory one. It also carries the Coulomb (Rutherford)
// cross section of the entrance channel, with the Mott symmetrisation for identical particles and the
// McKinley-Feshbach factor when its relativistic flag is set, and integrates it over angular intervals.
//
// product: 0 the ejectile, 1 (any other value) the residue. branch 0: the centre-of-mass solution reached
// first from 0 (the forward one, of higher energy); any other value: the one reached first from 180. Angles
// in degrees unless a name says radians; energies per nucleon MeV/u (a photon residue: its energy, MeV);
// cross sections mb/sr and mb.
//
// Two factors turn an integrated cross section (mb) into a rate: the target atoms per millibarn (a cross
// section in mb times it is a reaction probability per incident particle) and the beam intensity.
#include "numerics/distribution.h"
#include "reactions/kinematics/ReactionCinematique.h"

namespace zefo {

class ReactionCinematiqueDistribution : public ReactionCinematique {
public:
    // Tables of points + 1 points over 0..180, filled unless TperA < 0; the masses from the nuclear data and
    // options given.
    ReactionCinematiqueDistribution(const NuclearData& data, const s_option& option, double TperA,
                                    const Celement& projectile, const Celement& target,
                                    const Celement& ejectile, const Celement& residue,
                                    double projectileExcitation, double targetExcitation,
                                    double ejectileExcitation, double residueExcitation, bool decay, int points);
    // The target nucleus is the first ingredient of material, which is copied and kept.
    ReactionCinematiqueDistribution(const NuclearData& data, const s_option& option, double TperA,
                                    const Celement& projectile, const Compound& material,
                                    const Celement& ejectile, const Celement& residue,
                                    double projectileExcitation, double targetExcitation,
                                    double ejectileExcitation, double residueExcitation, bool decay,
                                    int points);
    ReactionCinematiqueDistribution(const ReactionCinematiqueDistribution& other) = default;
    ReactionCinematiqueDistribution& operator=(const ReactionCinematiqueDistribution& other) = default;
    ~ReactionCinematiqueDistribution() override = default;

    // Sets the projectile energy (MeV/u) and fills every point of the tables, then the maximum angles, the
    // centre-of-mass energies and the Rutherford coefficient.
    void Fill(double TperA);

    // The exact two-body values (the tables only bracket the inverse look-up). A negative angle is
    // mirrored: Value returns the negative laboratory angle, CmAngleFromLab clamps its negative result to 0.
    double Value(double thetaCm, int product);
    // In [0, 180]; 0 when the laboratory angle has no solution (above the product's maximum angle).
    double CmAngleFromLab(double thetaLab, int product, int branch);
    double EnergyAtCmAngle(double thetaCm, int product);
    double EnergyAtLabAngle(double thetaLab, int product, int branch);
    // Ejectile velocity at a laboratory angle (branch 0) over the projectile's; -777 without an energy.
    double VelocityRatioAtLabAngle(double thetaLab);
    // dOmega_cm / dOmega_lab of the product at this centre-of-mass angle: a centre-of-mass dsigma/dOmega
    // times it is the laboratory one at the product's laboratory angle. 0 where the Jacobian vanishes.
    double FrameFactor(double thetaCm, int product);

    // Coulomb scattering in the centre of mass (theta in radians unless the name ends in Deg).
    bool IsIdenticalPair() const;                        // relativistic flag on, projectile = target nucleus
    double McKinleyFeshbachFactor(double theta) const;   // 1 with the relativistic flag off
    double MottTerm(double theta) const;                 // 0 unless IsIdenticalPair
    double CmCrossSection(double theta) const;           // mb/sr
    double CmCrossSectionDeg(double theta) const;        // mb/sr
    // 1/sin^2(lo/2) - 1/sin^2(hi/2) of |theta1|, |theta2| (hi at most pi); 0 for angles of opposite signs
    // or a zero angle.
    double RutherfordAngularIntegral(double theta1, double theta2) const;
    // Cross section between theta1 and theta2 over the azimuth interval dPhi, times scale and the atoms per
    // millibarn: for dSigmadOmega = 0 the Rutherford cross section (without the Mott term; -777 when an
    // angle is 0), otherwise that constant dsigma/dOmega (mb/sr).
    double IntegratedCrossSection(double theta1, double theta2, double dPhi, double dSigmadOmega) const;
    double IntegratedCrossSectionDeg(double theta1, double theta2, double dPhi, double dSigmadOmega) const;
    // The same between two laboratory angles of the ejectile on a branch (dPhi in degrees); 0 when either
    // angle has no centre-of-mass solution.
    double IntegratedCrossSectionLab(double theta1Lab, double theta2Lab, double dPhi, int branch,
                                     double dSigmadOmega);
    double IntegratedCrossSectionLabRad(double theta1Lab, double theta2Lab, double dPhi, int branch,
                                        double dSigmadOmega);

    // Stored as given: zero and negative values included (the callers pass what their records hold).
    void SetAtomsPerMillibarn(double value) { densityFactor = value; }
    void SetBeamIntensity(double value) { scale = value; }
    double GetAtomsPerMillibarn() const { return densityFactor; }
    double GetBeamIntensity() const { return scale; }   // particles per second
    void SetRelativistic(bool on) { relativistic = on; }

    const distribution& FragAngle() const { return fragAngle; }
    const distribution& ResAngle() const { return resAngle; }
    const distribution& FragEnergy() const { return fragEnergy; }
    const distribution& ResEnergy() const { return resEnergy; }

    double fragThetaMax = 0.0;       // largest laboratory angle of each product
    double resThetaMax = 0.0;
    double fragThetaMaxCM = 0.0;     // centre-of-mass angle where it occurs
    double resThetaMaxCM = 0.0;
    double fragEnergyCM = 0.0;       // energy per nucleon in the centre of mass (photon residue: its energy)
    double resEnergyCM = 0.0;
    bool relativistic = false;       // Mott symmetrisation and McKinley-Feshbach factor
    double rutherfordC = 0.0;        // mb/sr: (Zp Zt e^2 / (4 Tcm))^2
    double scale = 1.0;              // beam intensity, particles per second
    double densityFactor = 1e-27;    // target atoms per millibarn: 1e-27 is one atom per cm2

private:
    distribution& angleTable(int product) { return product == 0 ? fragAngle : resAngle; }
    distribution& energyTable(int product) { return product == 0 ? fragEnergy : resEnergy; }
    void fillTables();
    // Largest laboratory angle of a product among the table's end points and the exact interior maximum:
    // (thetaMax, thetaMaxCM).
    void maximumAngle(int product, double& thetaMax, double& thetaMaxCM);
    const distribution& angleTable(int product) const { return product == 0 ? fragAngle : resAngle; }
    double exactLabAngle(double thetaCm, int product) const;   // not below 0, as the tables hold it
    // The centre-of-mass angle of a laboratory angle, scanning the angle table from its first point (or its
    // last), -777 when no point pair brackets it.
    double solveCmAngle(double thetaLab, int product, bool fromRight) const;

    distribution fragAngle;    // ejectile laboratory angle (deg) against its centre-of-mass angle
    distribution resAngle;     // residue laboratory angle (deg)
    distribution fragEnergy;   // ejectile energy per nucleon (MeV/u)
    distribution resEnergy;    // residue energy per nucleon (MeV/u; photon: MeV)
};

// What the ejectile's tables of a ReactionCinematiqueDistribution made with the same arguments give (its
// fragThetaMax, and the least and largest value of FragEnergy), without filling them: the values are
// those of the tables bit for bit. The laboratory energy, gammaCM E* (1 + betaCM beta* cos theta*), is
// monotonic in the centre-of-mass angle, and so is each rounding step of its evaluation: the tables'
// extremes lie at their end points. The largest angle is taken among the same candidates as the tables
// take it (their end points and the exact interior maximum). Two evaluations instead of points + 1, and
// nothing allocated.
struct TwoBodyEjectileSummary {
    double thetaMax = 0.0;    // degrees
    double minEnergy = 0.0;   // MeV/u
    double maxEnergy = 0.0;
};
TwoBodyEjectileSummary SummariseEjectileTables(const NuclearData& data, const s_option& option, double TperA,
                                               const Celement& projectile, const Celement& target,
                                               const Celement& ejectile, const Celement& residue,
                                               double projectileExcitation, double targetExcitation,
                                               double ejectileExcitation, double residueExcitation, bool decay,
                                               int points);

// Ejectile velocity over the projectile's for the reaction without excitations at TperA (MeV/u), seen at a
// laboratory angle (degrees): at 0 the forward-emitted ejectile; otherwise from tables of points + 1 points,
// -777 without an ejectile energy there. 1 when the projectile does not move. The masses from data with the
// ionisation switch of option.
double TwoBodyVelocityRatio(const NuclearData& data, const s_option& option, double TperA,
                            const Celement& projectile, const Celement& target, const Celement& ejectile,
                            const Celement& residue, double thetaLab, int points);

} // namespace zefo
