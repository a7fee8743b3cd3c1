#pragma once
// The geometric abrasion model of prefragments. A projectile (radius Rp) and a target nucleus (radius Rt)
// overlap at the impact parameter b; the projectile's nucleons inside the overlap (the fireball) are
// abraded and the rest is the prefragment. The object tabulates the overlap geometry over b for the current
// projectile and target material (abraded nucleons, excess surface, the projectile's and the target's
// chords through the interface) and answers for a prefragment of mass A: the impact parameter that leads to
// it, its mean excitation energy (the surface energy of the excess surface times a distortion factor, plus
// a friction term), the Gaussian excitation distribution of the geometric model, the abrasion cross section
// of the ring of impact parameters that leads to A and the thermalized excitation distribution. The other
// excitation models and the prefragment search fill and read the same object.
//
// The program keeps two: the first with the parameters of the options, the second with fixed ones. The
// tables belong to one projectile, target material, geometric correction switch and thermalization switch;
// ensureCurrent compares that key with the reaction it is given and rebuilds. The requests work on the
// tables as they stand: a caller whose reaction may have changed makes the object current first. Requests
// are cached by prefragment mass.
//
// A hydrogen target is one nucleon, not a sphere that blackens what it overlaps: its abrasion cross
// sections and the chords of its prefragments' friction come from the Glauber table of the nucleons
// struck along its path (glauber_abrasion.h) at the beam's energy; the geometric tables still answer the
// impact parameter and the excess surface of a mass.
//
// Lengths in fm, surfaces in fm^2, energies in MeV, cross sections in mb.
#include "base/in_force_mark.h"
#include "nucdata/Celement.h"
#include "nucdata/Compound.h"
#include "nucdata/Cproj.h"
#include "numerics/distribution.h"
#include "numerics/distribution2.h"
#include "reactions/evaporation/SCelement.h"
#include "reactions/evaporation/s_excitation_coefficients.h"
#include "reactions/prefragment/GaimardDistribution.h"
#include "reactions/prefragment/glauber_abrasion.h"

#include <optional>
#include <vector>

namespace zefo {

struct ProgramOptionValues;
struct ReactionPartners;

// The parameter record of a fireball, in the order the options hold its values.
struct FireballParameters {
    int geomAACorrection = 1;          // [Evaporation] "GeomAA_Correction"
    int thermalization = 0;            // [Excitation] "Thermalization"
    double thermaTimeCoef = 3e-22;     // [Excitation] "ThermaTimeCoef", MeV s
    double sigmaCoefA = 9.6;           // [Excitation] "SigmaCoef_A", MeV
    double factorCoef1 = 1.5;          // [Excitation] "FactorCoef1"
    double factorCoef2 = 2.5;          // [Excitation] "FactorCoef2"
    int friction = 1;                  // [Excitation] "Friction"
    double frictionCoef1 = 6.5;        // [Excitation] "FrictionCoef1", MeV/fm
    double frictionCoef2 = 0.0;        // [Excitation] "FrictionCoef2", MeV/fm^2
    double gammaSurface = 0.95;        // [Evaporation] "Gamma_Surface", MeV/fm^2
    bool operator==(const FireballParameters&) const = default;
};

// The record of the second fireball: fixed, whatever the options say.
inline constexpr FireballParameters kFixedFireballParameters{1, 0, 0.0, 9.6, 1.5, 2.5, 0, 6.5, 0.0, 0.95};

// The first fireball's record from the option values.
FireballParameters FireballParametersFromOptions(const ProgramOptionValues& values);

// The overlap of the two nuclei at one impact parameter.
struct FireballOverlap {
    double F = 0.0;         // abraded share of the projectile's volume
    double P = 0.0;         // surface term of the excess surface
    double Cp = 0.0;        // longest chord of the projectile in the interface, fm
    double Ct = 0.0;        // chord of intersection of the two surfaces, fm
    double dS = 0.0;        // excess surface of the prefragment, fm^2 (not negative)
    bool central = false;   // the target passes inside the projectile
};

class Fireball {
public:
    // The titles of the four tables over the impact parameter.
    static constexpr const char* kTitleF = "fireball - F";
    static constexpr const char* kTitleS = "fireball - S";
    static constexpr const char* kTitleChP = "fireball - ChP";
    static constexpr const char* kTitleChT = "fireball - ChT";
    // Hole depth of the convolution model's tables, MeV.
    static constexpr double kGaimardHoleDepth_MeV = 40.0;

    // No reaction yet (empty tables); the tables and the excitation distribution have binCount bins, or
    // the fixed default count of distribution (Options::kDefaultDistributionPoints) without one.
    explicit Fireball(const FireballParameters& parameters);
    Fireball(const FireballParameters& parameters, int binCount);

    const FireballParameters& Parameters() const { return m_parameters; }
    // A new record; a changed correction or thermalization switch rebuilds at the next ensureCurrent.
    void SetParameters(const FireballParameters& parameters);

    // Overlap geometry of nuclei of radii Rp and Rt at the impact parameter b (fm).
    static FireballOverlap Overlap(double Rp, double Rt, double b);
    FireballOverlap Overlap(double b) const { return Overlap(m_Rp, m_Rt, b); }

    // The tables describe the reaction: same projectile nucleus, a target material of the same composition
    // and the record's two switches as cached. The first form takes the reaction in force.
    ZEFO_IN_FORCE bool IsCurrent() const;
    bool IsCurrent(const ReactionPartners& partners) const;
    // Takes the projectile and the target material (the target nucleus is its first element), the nuclear
    // radii and the two switches, and rebuilds the tables. The first form takes the reaction in force and
    // does nothing without a beam or a target.
    ZEFO_IN_FORCE void Update();
    void Update(const Cproj& projectile, const Compound& material);
    // Update unless current; a current object takes the beam's energy. False without a beam or a target.
    bool ensureCurrent(const ReactionPartners& partners);
    // The four tables over b in [0, Rp + Rt], and the last bin of the central region.
    void BuildTables();

    // The geometry of a prefragment of mass A: impact parameter, excess surface times the distortion factor,
    // the chords at that impact parameter and the friction energy. A repeated A is not recomputed unless
    // force is set.
    void SetPrefragmentMass(double A, bool force);
    // Mean excitation energy (MeV) of the prefragment A: surface energy of the excess surface plus friction.
    // fill: the excitation distribution becomes a Gaussian of width sqrt(dA) x the width coefficient;
    // thermalize: then ApplyThermalization. The mean returned is the unthermalized one.
    double PrefragmentExcitation(int A, bool force, bool fill, bool thermalize);
    // Cross section (mb) of the ring of impact parameters between the prefragments A and A + 1, with their
    // mean excitations (MeV). 0 where the ring is empty or A has no impact parameter.
    double AbrasionCrossSection(double A, double& excitationAbove, double& excitation);
    // The impact parameter (fm) of the prefragment A, recomputed.
    double ImpactParameter(double A);
    // Thermalizes the excitation distribution of the prefragment A when the record's switch is on: each
    // energy E is scaled by ThermalizationFactor (with the chords at A and the record's time coefficient)
    // and the distribution becomes the density of the scaled energies, peak 1. mean and sigma: those of the
    // excitation distribution (MeV). Returns the factor at the middle bin, 1 without thermalization.
    double ApplyThermalization(int A, double& mean, double& sigma);

    // Tables and results.
    const distribution& AbradedNucleons() const { return m_F; }        // "fireball - F"
    const distribution& ExcessSurface() const { return m_S; }          // "fireball - S", fm^2
    const distribution& ProjectileChords() const { return m_CpTable; } // "fireball - ChP", fm
    const distribution& TargetChords() const { return m_CtTable; }     // "fireball - ChT", fm
    distribution& ExcitationDistribution() { return m_excitation; }
    const distribution& ExcitationDistribution() const { return m_excitation; }
    GaimardDistribution& Gaimard() { return m_gaimard; }
    double Rp() const { return m_Rp; }
    double Rt() const { return m_Rt; }
    // Rp + Rt: the largest impact parameter that still touches, fm.
    double SumOfRadii() const { return m_Rp + m_Rt; }
    int CentralIndex() const { return m_centralIndex; }
    int projectileA() const { return m_projectile ? m_projectile->GetA() : 0; }
    const Cproj* projectile() const { return m_projectile ? &*m_projectile : nullptr; }
    // The material copy the tables were built for; the cross-section model reads it (not const: a
    // material may choose its main ingredient anew).
    Compound* material() { return m_material ? &*m_material : nullptr; }
    const Celement& targetNucleus() const { return m_targetNucleus; }
    // Of the last prefragment request.
    double impactParameter() const { return m_b; }               // fm
    double excessSurfaceTimesFactor() const { return m_deltaSf; }  // fm^2
    double distortionFactor() const { return m_factor; }
    double frictionEnergy() const { return m_friction; }         // MeV
    double chordProjectile() const { return m_Cp; }              // fm
    double chordTarget() const { return m_Ct; }                  // fm

    // The abrasion is the Glauber one of a single target nucleon (a hydrogen target).
    bool singleNucleonTarget() const { return m_singleNucleon; }
    // The Glauber table at the beam's energy, rebuilt when that changed; meaningful with a single-nucleon
    // target only.
    const GlauberAbrasionTable& glauberTable();

    // The prefragment search's nuclei: the found prefragment and the nucleus of the step before; empty
    // until the first search. The path probability P and its channel-weighted value Q of the last search.
    std::optional<SCelement>& foundPrefragment() { return m_found; }
    std::optional<SCelement>& previousNucleus() { return m_previous; }
    double lastPathProbability() const { return m_lastP; }
    double lastWeightedProbability() const { return m_lastQ; }
    void setLastSearch(double P, double Q) { m_lastP = P; m_lastQ = Q; }

private:
    // Mean excitation of the prefragment A (real), no fill.
    double meanExcitation(double A, bool force);
    // |Ap - A| for the geometry, 0.001 when 0.
    double removedNucleons(double A) const;

    std::optional<SCelement> m_found;
    std::optional<SCelement> m_previous;
    double m_Ct = 0.0;                 // fm
    double m_Cp = 0.0;                 // fm
    double m_friction = 0.0;           // MeV
    double m_factor = 1.0;             // surface-distortion factor f
    distribution m_excitation;         // excitation distribution of the current prefragment, MeV
    GaimardDistribution m_gaimard;
    std::optional<Cproj> m_projectile;
    std::optional<Compound> m_material;
    Celement m_targetNucleus;
    FireballParameters m_parameters;
    int m_cachedCorrection = -1;       // the record's switches the tables were built with
    int m_cachedThermalization = -1;
    double m_Rp = 0.0;                 // fm
    double m_Rt = 0.0;                 // fm
    distribution m_F;                  // abraded nucleons over b
    distribution m_S;                  // excess surface over b, fm^2
    distribution m_CpTable;            // fm
    distribution m_CtTable;            // fm
    double m_lastMass = -1.0;          // prefragment mass of the last request; -1: none
    double m_deltaSf = 0.0;            // its excess surface times f, fm^2
    double m_b = 0.0;                  // its impact parameter, fm
    int m_centralIndex = 0;            // last bin of the central region; 0 when none
    double m_lastP = 1.0;
    double m_lastQ = 1.0;
    bool m_singleNucleon = false;      // hydrogen target: the Glauber abrasion
    GlauberAbrasionTable m_glauber;
    double m_glauberEnergy_MeVu = -1.0;   // the beam energy the table was built for; -1: none
    // Work space of ApplyThermalization, kept so that repeated calls do not allocate.
    distribution2 m_scaled;
    std::vector<double> m_scaledEnergies;
};

} // namespace zefo
