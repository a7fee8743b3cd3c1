#pragma once
// The models of the electromagnetic-excitation and fission plots for the projectile on the target block's
// material: the electromagnetic excitation functions, the fission barrier of the settings, the evaporation
// engine and the Coulomb-fission fragment model (FissionCS).
#include "nucdata/Celement.h"
#include "nucdata/nuclear_data_in_force.h"
#include "reactions/evaporation/EvaporationRun.h"
#include "reactions/fission/FissionCS.h"
#include "reactions/prefragment/ManagementAbrationAblation.h"
#include "reactions/prefragment/prefragment_in_force.h"
#include "resultplots/em_excitation_plot.h"
#include "resultplots/fission_cross_section_plots.h"

namespace zefo {

class Compound;
class Cproj;
struct NuclearData;
struct Options;

// What the plots read: options and nuclear data, the beam (with its energy) and the target material (null
// without a target block), and the reaction of the evaporation runs. Nothing is owned.
struct FissionPlotContext {
    Options& options;
    NuclearData& nuclear;
    const Cproj& projectile;
    const Compound* target;
    EvaporationReaction reaction;
};

class EMExcitationModelsInForce : public EMExcitationModels {
public:
    explicit EMExcitationModelsInForce(const FissionPlotContext& context);
    double FissionBarrier() override;
    double Adiabaticity(double E_MeV) override;
    double ExcitationCrossSection(double E_MeV, int mode) override;
    double PhotonNumber(double E_MeV, int multipolarity) override;
    EMDeexcitation Deexcite(double low_MeV, double high_MeV, double sigma_mb) override;

private:
    FissionPlotContext m_context;
    Celement m_nucleus;   // the projectile nucleus
    double m_energy_MeVu;
};

// FissionCS of the projectile, production mechanism 3 (Coulomb fission).
class FissionCSFragmentSource : public FissionFragmentSource {
public:
    FissionCSFragmentSource(Options& options, NuclearData& data, const Celement& nucleus);
    void SetExcitationEnergy(double E_MeV) override { m_cs.SetExcitationEnergy(E_MeV, true); }
    void MassYields() override { m_cs.MassYields(); }
    bool FillMatrices(int zFirst, int zLast) override { return m_cs.FillMatrices(zFirst, zLast) >= 0.0; }
    bool NeutronProjection() override { return m_cs.IsotoneYields() >= 0.0; }
    double FragmentCS(int Z, int N) override;
    double PrimaryNeutronYield(int N) const override;
    double NeutronYield(int N) const override;
    double ProtonYield(int Z) const override;
    double MassYield(int A) const override;
    void SetPropertySwitch(bool on) override { m_cs.SetPropertySwitch(on); }
    void SetPostScissionEvaporation(bool on) override { m_cs.SetPostScissionEvaporation(on); }
    void SetFineEvaporationGrid(bool on) override { m_cs.SetFineEvaporationGrid(on); }
    FissionCS& cs() { return m_cs; }

private:
    FissionCS m_cs;
};

class FissionPlotModelsInForce : public FissionPlotModels {
public:
    explicit FissionPlotModelsInForce(const FissionPlotContext& context);
    double FissionBarrier(int Z, int N) override;
    bool EMFissionSpectrum(distribution& d, double energy_MeVu, double upper_MeV, bool showProgress) override;
    void EMExcitationSpectrum(distribution& d, double energy_MeVu, double upper_MeV) override;
    int IsotopeStatus(int Z, int N) override;
    std::unique_ptr<FissionFragmentSource> Source() override;

private:
    FissionPlotContext m_context;
    bool m_stopped = false;   // the abort flag of the electromagnetic-fission runs
};

} // namespace zefo
