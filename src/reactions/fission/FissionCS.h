#pragma once
// The production cross section (mb) of every fission fragment (Z, N) of one fissioning nucleus at its
// excitation energy and fission cross section. The model works in the fragment neutron number N:
// 1. a yield in N from a symmetric liquid-drop valley and two asymmetric shell valleys, each a Gaussian
//    weighted by a level density, normalised to two fragments per fission (MassYields);
// 2. for every N, a charge distribution centred on the minimum of the scission-point energy, with a width
//    from temperature and stiffness and a floor, times the odd-even factors (ChargeDistribution);
// 3. a clean-up that drops negligible and energetically forbidden fragments and gives each fragment its
//    partner (FillMatrices);
// 4. optionally the evaporation of every primary fragment (PostScissionEvaporation), which shows progress
//    and can be stopped with ESC.
// Everything is kept until the nucleus, the energy, its width, the cross section or a switch changes.
//
// A nucleus whose excitation energy is spread (the region value of the record: the standard deviation of the
// excitation of a population, as an abrasion-fission region has it) fissions at several energies across
// that spread: its primary fragments are the mixture of the fragments of every energy, and each fragment
// evaporates from the mean and spread of the excitation it has over that mixture.
#include "reactions/fission/FissileNucleus.h"

#include <vector>

namespace zefo {

struct EvaporationRunControl;

class FissionCS : public FissileNucleus {
public:
    static constexpr int kMaxN = 500;
    static constexpr int kMaxZ = 200;
    static constexpr int kMaxA = 700;
    static constexpr double kChargeRepeated = 777.0;   // ChargeDistribution: that N is in the work array

    // mechanism: 2 fusion-fission, 3 Coulomb fission, 4-6 abrasion-fission (low, middle, high excitation).
    FissionCS(const Options& options, NuclearData& data, const Celement& nucleus, int mechanism);

    void SetNucleus(const Celement& nucleus) override;
    void SetNucleus(int Z, int N, int Q) override;
    void SetExcitationEnergy(double excitation_MeV, bool update) override;
    void SetCrossSection(double crossSection_mb, bool update) override;
    // Standard deviation (MeV) of the excitation energy of the fissioning population; 0 fissions at the
    // excitation energy alone. Kept as the record's region value.
    void SetExcitationWidth(double width_MeV);
    double GetExcitationWidth() const { return GetRegionValue(); }

    void ResetCache();
    void SetPropertySwitch(bool on);          // odd-even factors
    void SetPostScissionEvaporation(bool on);
    void SetFineEvaporationGrid(bool on);

    // Fills yieldN; the sum before normalisation, sigma_f when already done, 0 when nothing fissions.
    double MassYields();
    // Fills the primary column of neutron number n; the unnormalised sum, kChargeRepeated when n is already
    // in the work array, 0 when nothing has that n.
    double ChargeDistribution(int n);
    // 2 already done, 0 no fission cross section, -1 stopped during the post-scission evaporation, else the
    // larger of 1 and the cells the clean-up changed. [zFirst, zLast] limits the evaporation.
    double FillMatrices(int zFirst, int zLast);
    // Cross section (mb) of fragment (Z, N), primary or after evaporation; 0 outside the tables, -777 when
    // the calculation was stopped with ESC (nothing is kept then).
    double FragmentCS(int Z, int N, bool primary);
    double IsotoneYields();
    double NeutronNumberYield(double x);
    // Post-scission evaporation of the primary fragments with Z in [zFirst, zLast]: 0 without fission
    // cross section, -777 when stopped, else >= 0.
    double PostScissionEvaporation(int zFirst, int zLast);
    // Excitation energies of a fragment (e1) and its partner (e2) at scission.
    void FragmentExcitation(const Celement& fragment, double* e1, double* e2) const;

    double yieldN[kMaxN + 1] = {};
    double isotoneYield[kMaxN + 1] = {};
    double elementYield[kMaxZ + 1] = {};
    double massYield[kMaxA + 1] = {};
    double chargeDistribution[kMaxZ + 1] = {};
    double chargeShift[kMaxN + 1] = {};
    int fragmentCount = 0;
    bool matricesDone = false;
    // Stands for the window of the post-scission progress: null runs silently. Set by callers before
    // FragmentCS, cleared by ResetCache. Its abort flag, when given, is the one the run sets on ESC.
    const EvaporationRunControl* progressParent = nullptr;   // not owned
    // The program's evaporation abort flag, cleared when the post-scission evaporation starts and set on ESC;
    // null: the flag of progressParent, and without that one of the run's own. Not owned.
    bool* abortFlag = nullptr;
    int mechanism = 0;
    bool oddEvenOn = true;
    bool postScissionOn = true;
    bool partnerCheckOn = true;
    bool fineEvaporationGrid = false;
    int lastChargeN = -1;
    double currentEnergyLeft = 0.0;
    bool yieldNDone = false;
    bool isotoneYieldDone = false;
    double energyLeftN[kMaxN + 1] = {};
    // By N: the share of yieldN from the first shell channel, whose heavy fragment sits in the spherical
    // N = 82 shell (filled by MassYields).
    double sphericalShareN[kMaxN + 1] = {};
    bool stopped = false;   // the last fill was stopped with ESC

private:
    double threshold() const;
    // Fills the primary matrix and the element and mass yields: at the excitation energy alone, or as the
    // mixture over the excitation spread. Returns the largest energy above the barrier it fissioned at.
    double fillPrimary();
    double fillPrimaryOverSpread();
    // Mean and standard deviation (MeV) of the excitation of primary fragment (Z, N) at scission, over the
    // excitation spread when it has one there, else at the excitation energy.
    void fragmentExcitationOverSpread(const Celement& fragment, double* mean, double* sigma) const;
    double m_sphericalYield = 0.0;   // the first shell channel's part of the last NeutronNumberYield
    // Over the excitation spread, by primary cell Z * m_spreadStride + N of the cells that have them: the
    // fragment's mean excitation at scission and its variance between the energies (MeV, MeV^2); empty
    // without a spread.
    std::vector<float> m_spreadMean, m_spreadVariance;
    int m_spreadStride = 0;   // cells per Z row of the two above
};

} // namespace zefo
