#pragma once
// A fissioning nucleus at an excitation energy with its fission cross section, and the fixed parameters
// of the fission-fragment model that follow from it: barrier, potential curvature in the fragment neutron
// number, level-density parameter, shell damping, energy above the barrier, energy at scission and the
// odd-even factors of the fragment yields. It owns the six fragment tables that FissionCS fills.
//
// The nucleus-dependent part (Prepare) is made on every change of nucleus; the energy-dependent part
// (UpdateAtEnergy) on a change of energy or cross section when the caller asks for it. Below the barrier
// or at zero excitation the energy-dependent part is not ready and the yields are zero.
#include "base/in_force_mark.h"
#include "reactions/fission/AF_FissileNucleus.h"
#include "reactions/fission/FissionCSmatrix.h"

#include <memory>

namespace zefo {

struct NuclearData;
struct Options;

// Odd-even factor slots: by fragment parity (Z even, N even), (Z even, N odd), (Z odd, N even), (Z odd,
// N odd).
inline int OddEvenSlot(int Z, int N) { return (Z % 2 != 0 ? 2 : 0) + (N % 2 != 0 ? 1 : 0); }

class FissileNucleus : public AF_FissileNucleus {
public:
    static constexpr double kAmu_MeV = 931.494061;
    // The odd-even strength in Z is used below this cap: (1 + d)/(1 - d) has a pole at d = 1, which the
    // pairing gap 12/sqrt(A) reaches at A = 144. Every nucleus from A = 178 up keeps its value.
    static constexpr double kMaxOddEvenStrength = 0.9;

    // options: the settings read (barrier model and factor, scission-energy method, level density); data:
    // the barrier tables and masses. Not owned, they must outlive the object.
    FissileNucleus(const Options& options, NuclearData& data, const Celement& nucleus, double excitation_MeV,
                   double crossSection_mb, bool keepMatrices);
    ZEFO_IN_FORCE FissileNucleus(const Celement& nucleus, double excitation_MeV, double crossSection_mb,
                                 bool keepMatrices);
    ~FissileNucleus() override;
    FissileNucleus(const FissileNucleus&) = delete;
    FissileNucleus& operator=(const FissileNucleus&) = delete;

    virtual void SetNucleus(const Celement& nucleus);
    virtual void SetNucleus(int Z, int N, int Q);
    virtual void SetExcitationEnergy(double excitation_MeV, bool update);
    virtual void SetCrossSection(double crossSection_mb, bool update);

    void Prepare();
    void UpdateAtEnergy();

    double GetEnergyAboveBarrier() const { return energyAboveBarrier; }
    double GetCurvatureN() const { return curvatureN; }
    // Stiffness k (MeV) of the liquid-drop potential against the fragment neutron number N1 that the mass
    // split uses: V(LD) = k (N1 - N/2)^2.
    double GetAsymmetryStiffness() const { return curvatureN; }
    bool IsComputed() const { return ready; }
    // Total excitation energy of the two fragments at scission, MeV.
    double ScissionExcitationEnergy(const Celement& fragment1, const Celement& fragment2) const;
    double PairExcitation(const Celement& fragment1, const Celement& fragment2) const
    {
        return ScissionExcitationEnergy(fragment1, fragment2);
    }

    const Options& options() const { return *m_options; }
    NuclearData& nuclear() const { return *m_data; }

    double fissionBarrier = 0.0;   // Bf, MeV
    double z2OverA = 0.0;          // x = Z^2/A
    double massCurvature = 0.0;    // cA, MeV
    double levelDensityA = 0.0;    // a = A/8, 1/MeV
    double curvatureN = 0.0;       // CN = 8 cA / N^2, MeV
    double shellDamping = 0.0;     // gamma, 1/MeV
    double oddEvenFactor[4] = {1.0, 1.0, 1.0, 1.0};   // by OddEvenSlot
    std::unique_ptr<FissionCSmatrix> finalMatrix;             // after post-scission evaporation
    std::unique_ptr<FissionCSmatrix> primaryMatrix;           // at scission
    std::unique_ptr<FissionCSmatrix> meanMassLossMatrix;      // per final fragment: nucleons its precursors lost
    std::unique_ptr<FissionCSmatrix> meanNeutronLossMatrix;   // per final fragment: neutrons lost
    std::unique_ptr<FissionCSmatrix> evaporatedMassMatrix;    // per primary fragment: evaporated nucleons
    std::unique_ptr<FissionCSmatrix> evaporatedNeutronMatrix; // per primary fragment: evaporated neutrons
    double scissionEnergy = 0.0;       // MeV
    bool keepMatrices = false;
    bool ready = false;
    double energyAboveBarrier = -1.0;  // Efis = E* - Bf, MeV
    double pairingThreshold = 0.0;     // Bf + 2 Delta, MeV
    double pairingGap = 0.0;           // Delta = 12/sqrt(A), MeV
    double deltaZ = 0.0;               // effective odd-even strength in Z
    double deltaN = 0.03;              // odd-even strength in N
    double factorN = 1.0;              // (1 + deltaN)/(1 - deltaN)
    double factorZ = 1.0;              // (1 + deltaZ)/(1 - deltaZ), deltaZ capped
    double scissionExtra = 0.0;        // Ess, MeV

private:
    const Options* m_options;   // not owned
    NuclearData* m_data;  // not owned
};

} // namespace zefo
