#pragma once
// The key of a cached fission calculation: everything its fragment cross sections depend on, taken when
// the calculation was made, so that later callers can tell whether the cached results still apply. It
// holds the fissioning nucleus (the base record), the beam and target, and the fission, evaporation and
// excitation settings. Five keys exist, one per fission cache: Coulomb fission, fusion-fission and the
// three abrasion-fission regions.
//
// Beam energy and target thickness enter with a tolerance and only for the mechanisms that depend on them
// (fusion-fission and Coulomb fission); the evaporation settings only for the mechanisms whose fissioning
// nucleus comes from an evaporation or a prefragment (fragmentation, fusion-fission, abrasion-fission).
// With its check off a key matches everything, which lets a scan reuse the results of its first point.
#include "reactions/evaporation/s_excitation_coefficients.h"
#include "reactions/fission/AF_FissileNucleus.h"
#include "reactions/fission/s_fission_shell.h"

#include <array>
#include <memory>

namespace zefo {

class Compound;
class Cproj;
struct NuclearData;
struct Options;

// What a key is taken from and compared with. Nothing is owned.
struct FissionKeyInputs {
    const Options& options;
    const Cproj* beam = nullptr;          // the projectile; null: none
    const Compound* target = nullptr;     // the target block's material; null: the line has no target
    int massTable = -1;                   // the mass-table choice (s_mass code); -1 without a mass holder
    int mechanism = -1;                   // the calculation's production mechanism; -1: the options'
};

// The inputs of the options, the reaction partners (beam, target material) and the mass table of the nuclear
// data.
FissionKeyInputs FissionKeyInputsOf(const Options& options, const NuclearData& nuclear);

// The five fission caches and the production mechanism each belongs to.
enum FissionCache : int {
    kCoulombFissionCache = 0,        // mechanism 3
    kFusionFissionCache = 1,         // mechanism 2
    kAbrasionFissionLowCache = 2,    // mechanisms 4, 5, 6
    kAbrasionFissionMiddleCache = 3,
    kAbrasionFissionHighCache = 4,
    kFissionCaches = 5,
};
// The cache of a production mechanism; -1 for a mechanism without fission.
int FissionCacheOfMechanism(int mechanism);

class FissionCompare : public AF_FissileNucleus {
public:
    // The region-0 defaults as nucleus, default shells and excitation coefficients, then Take (no nucleus,
    // with the beam energy).
    explicit FissionCompare(const FissionKeyInputs& inputs);
    ~FissionCompare();
    FissionCompare(const FissionCompare&) = delete;
    FissionCompare& operator=(const FissionCompare&) = delete;

    // Renews the key: check on, the nucleus record when one is given, every setting from inputs. Without
    // withEnergy the beam energy is stored as -1. The manual Coulomb-fission values are taken only in the
    // manual excitation mode (2).
    void Take(const AF_FissileNucleus* nucleus, bool withEnergy, const FissionKeyInputs& inputs);

    // Whether results cached under this key apply to nucleus with the current inputs. Check off: true; no
    // nucleus: false. A mismatch in the nucleus, the beam, the target material, a fission switch or model,
    // the evaporation settings or the shells renews the key when retake is set (the caller recomputes). A
    // mismatch in the barrier and odd-even strengths, the beam energy, the target thickness or the manual
    // Coulomb-fission values does not renew it.
    [[nodiscard]] bool Matches(const AF_FissileNucleus* nucleus, bool retake, const FissionKeyInputs& inputs);
    using AF_FissileNucleus::Matches;

    // Makes the next Matches fail: the stored projectile mass number becomes -|A| - 1.
    void MarkStale();
    void SetCheck(bool on) { m_check = on; }
    // The flag as the scans store it: 0 freezes the key (it matches every later call), anything else
    // arms it again. Nothing else is touched.
    void SetCheckFlag(int flag) { m_check = flag != 0; }
    bool GetCheck() const { return m_check; }

    int GetProjectileA() const { return m_key.projectileA; }
    int GetProjectileZ() const { return m_key.projectileZ; }
    int GetMechanism() const { return m_key.mechanism; }
    double GetBeamEnergy() const { return m_key.beamEnergy_MeVu; }   // MeV/u; -1 when taken without
    double GetThickness() const { return m_key.thickness_mgcm2; }    // mg/cm2
    const s_fission_shell& GetShell(int i) const { return m_key.shells[i == 0 ? 0 : 1]; }
    const Compound* GetTargetCopy() const { return m_target.get(); }

    // The settings part of the key; every field is compared exactly unless Matches says otherwise.
    struct Settings {
        int projectileA = 0;
        int projectileZ = 0;
        int mechanism = 0;
        double thickness_mgcm2 = 0.0;
        double beamEnergy_MeVu = -1.0;
        int oddEven = 0;                       // [Fission] FisOddEvenCorrections
        int postScission = 0;                  // [Fission] FisPostScissionEvaporation
        int excitationMode = 0;                // [CoulombFission] FisDeexcitFunctionPoints (2 manual)
        int txeMethod = 0;                     // [Fission] FisTXEmethod
        double suppression = 0.0;              // [FisCS_suppression] Global
        double temperatureFactor = 0.0;        // [Fission] Fis_f
        double excitationSigma_MeV = 0.0;      // [Fission] FisEXsigma
        double manualExcitation_MeV = 0.0;     // [CoulombFission] FisEXmanually
        double manualCrossSection_mb = 0.0;    // [CoulombFission] FisCSmanually
        std::array<s_fission_shell, 2> shells{};   // only N, dU, C and cpol are taken
        double surfaceGamma = 0.0;             // [Evaporation] Gamma_Surface, MeV/fm2
        int massTable = -1;
        int geometricCorrection = 0;           // [Evaporation] GeomAA_Correction
        double evaporationRadius_fm = 0.0;     // [Evaporation] R_Evaporation
        int excitationMethod = 0;              // [Excitation] Method
        double barrierFactor = 0.0;            // [FissionBarrier] Factor
        double fissionOddEvenDelta = 0.0;      // [Evaporation] DeltaOddEvenFission
        double oddEvenDelta = 0.0;             // [Evaporation] DeltaOddEven
        int friction = 0;                      // [Excitation] Friction
        std::array<double, 2> frictionCoef{};  // [Excitation] FrictionCoef1, FrictionCoef2
        std::array<double, 2> factorCoef{};    // [Excitation] FactorCoef1, FactorCoef2
        double sigmaCoef = 0.0;                // [Excitation] SigmaCoef_A
        double holeDepth_MeV = 0.0;            // [Excitation] Hole Depth
        s_excitation_coefficients excitationCoefficients;
    };
    const Settings& GetSettings() const { return m_key; }

private:
    Settings m_key;
    std::unique_ptr<Compound> m_target;   // copy of the target material; made on first Take with a target
    bool m_check = true;
};

} // namespace zefo
