/*
 * Supplies the electromagnetic-excitation and fission plots with numbers by passing their
 * questions to the electromagnetic, evaporation and fission routines. The two model classes hold a
 * context of references, so the options, nuclear data, projectile and target must outlive them. A
 * missing target yields zeros or an empty spectrum, not an error. Fragment yields come from a
 * separate source object that the caller obtains from the fission models and then drives itself.
 */
#include "resultplots/fission_plot_models.h"

#include "nucdata/Compound.h"
#include "nucdata/Cproj.h"
#include "nucdata/fission_barriers.h"
#include "nucdata/nuclear_data_in_force.h"
#include "nucdata/nuclide_status_grids.h"
#include "numerics/distribution.h"
#include "options/Options.h"
#include "reactions/prefragment/electromagnetic_excitation.h"
#include "reactions/prefragment/prefragment_in_force.h"

#include <algorithm>

namespace zefo {

namespace {

constexpr int kCoulombFission = 3;   // production mechanism

// Only Z and N are taken over from the projectile, so the beam energy has to be passed to the
// routines as a separate argument.
Celement nucleusOf(const Cproj& projectile)
{
    return Celement(projectile.GetZ(), projectile.GetN(), projectile.GetZ(), 0);
}

// Both model classes get their barrier here with the same arguments, so that their plots agree for
// the same nucleus.
double fissionBarrierOf(const FissionPlotContext& context, const Celement& nucleus)
{
    return FissionBarrierOf(context.options, context.nuclear, nucleus, 0, -1.0, -1, false);
}

} // namespace

// The beam energy is copied once; a later change of the projectile's energy does not reach this
// object.
EMExcitationModelsInForce::EMExcitationModelsInForce(const FissionPlotContext& context)
    : m_context(context), m_nucleus(nucleusOf(context.projectile)), m_energy_MeVu(context.projectile.GetEnergy())
{
}

double EMExcitationModelsInForce::FissionBarrier() { return fissionBarrierOf(m_context, m_nucleus); }

// Without a target material there is no field to excite the projectile: every value is 0.
double EMExcitationModelsInForce::Adiabaticity(double E_MeV)
{
    return m_context.target ? EMAdiabaticity(E_MeV, m_nucleus, *m_context.target, m_energy_MeVu) : 0.0;
}

double EMExcitationModelsInForce::ExcitationCrossSection(double E_MeV, int mode)
{
    return m_context.target ? EMDifferentialCrossSection(E_MeV, m_nucleus, *m_context.target, m_energy_MeVu, mode)
                            : 0.0;
}

double EMExcitationModelsInForce::PhotonNumber(double E_MeV, int multipolarity)
{
    // Needed for the call, but not read afterwards.
    double xi = 0.0;
    return m_context.target
               ? EMPhotonNumber(E_MeV, m_nucleus, *m_context.target, m_energy_MeVu, multipolarity, xi)
               : 0.0;
}

// One evaporation run gives all the results: sigma_mb is spread evenly over the excitation window,
// then the fission sum and the neutron-emission residues are read from that run.
EMDeexcitation EMExcitationModelsInForce::Deexcite(double low_MeV, double high_MeV, double sigma_mb)
{
    EvaporationDriverContext context;
    context.settings = EvaporationRunSettingsFrom(m_context.options);
    context.reaction = m_context.reaction;
    context.driver = EvaporationDriverSettingsFrom(m_context.options);
    EvaporationRunRequest request;
    request.nucleus = m_nucleus;
    request.mode = 1;   // one excited nucleus
    request.lowestZ = m_nucleus.GetZ() - 1;
    // A window that begins below 0 is cut, so -1 .. 1 MeV becomes 0 .. 1 MeV, while sigma_mb is
    // passed on in full.
    request.excitationLow = std::max(0.0, low_MeV);
    request.excitationHigh = high_MeV;
    request.initialCS = sigma_mb;
    request.defaultShape = 1;   // uniform over the window
    ManagementAbrationAblation run(context, request);
    EMDeexcitation result;
    result.fission = run.channelDaughterSums[kChannelFission];
    const int Z = m_nucleus.GetZ(), A = m_nucleus.GetA();
    // Emission of m neutrons leaves Z unchanged and lowers the mass by m: for A = 238, slots 0 to
    // 3 hold the residues of mass 237 to 234.
    for (int m = 1; m <= 4; ++m)
        result.neutrons[m - 1] = run.CrossSection(A - m, Z);
    return result;
}

FissionCSFragmentSource::FissionCSFragmentSource(Options& options, NuclearData& data, const Celement& nucleus)
    : m_cs(options, data, nucleus, kCoulombFission)
{
}

double FissionCSFragmentSource::FragmentCS(int Z, int N)
{
    if (Z < 2 || N < 2)
        return 0.0;
    return m_cs.FragmentCS(Z, N, false);
}

double FissionCSFragmentSource::PrimaryNeutronYield(int N) const
{
    // The table limit is inclusive. Testing it before indexing lets a plot loop run beyond the
    // table and read 0; the three yields below follow the same rule.
    return N >= 0 && N <= FissionCS::kMaxN ? m_cs.yieldN[N] : 0.0;
}

double FissionCSFragmentSource::NeutronYield(int N) const
{
    return N >= 0 && N <= FissionCS::kMaxN ? m_cs.isotoneYield[N] : 0.0;
}

double FissionCSFragmentSource::ProtonYield(int Z) const
{
    return Z >= 0 && Z <= FissionCS::kMaxZ ? m_cs.elementYield[Z] : 0.0;
}

double FissionCSFragmentSource::MassYield(int A) const
{
    return A >= 0 && A <= FissionCS::kMaxA ? m_cs.massYield[A] : 0.0;
}

FissionPlotModelsInForce::FissionPlotModelsInForce(const FissionPlotContext& context) : m_context(context) {}

double FissionPlotModelsInForce::FissionBarrier(int Z, int N)
{
    return fissionBarrierOf(m_context, Celement(Z, N, Z, 0));
}

bool FissionPlotModelsInForce::EMFissionSpectrum(distribution& d, double energy_MeVu, double upper_MeV,
                                                 bool showProgress)
{
    // The runs poll ESC between their points.
    EvaporationRunControl control;
    control.quiet = !showProgress;
    control.abortFlag = &m_stopped;
    // The flag is a member, so a stop left from an earlier run has to be cleared or it would be
    // taken for a stop of this one.
    m_stopped = false;
    EvaporationReaction reaction = m_context.reaction;
    if (!reaction.partners.target) {   // no target: no excitation, an empty spectrum over the barrier
        const double Bf = FissionBarrier(m_context.projectile.GetZ(), m_context.projectile.GetN());
        // The range is at least 2 MeV wide: a barrier of 6 and an upper limit of 7 give 6 .. 8
        // MeV.
        d.SetRange(Bf, std::max(Bf + 2.0, upper_MeV));
        d.Clear();
        return true;
    }
    // A failed run counts as stopped only if the abort flag was raised; otherwise the result is
    // true and the caller goes on with d as the run left it.
    return FissionProbabilityVsExcitation(&control, d, energy_MeVu, upper_MeV, m_context.options, reaction)
           || !m_stopped;
}

void FissionPlotModelsInForce::EMExcitationSpectrum(distribution& d, double energy_MeVu, double upper_MeV)
{
    if (m_context.target) {
        // The qualifier is needed: the plain name would find this method and not the free
        // function.
        zefo::EMExcitationSpectrum(d, m_context.projectile, *m_context.target, energy_MeVu, upper_MeV);
        return;
    }
    d.SetRange(2.0, std::max(upper_MeV, 10.0));
    d.Clear();
}

int FissionPlotModelsInForce::IsotopeStatus(int Z, int N) { return IsotopeStatusAt(m_context.nuclear, Z, N); }

std::unique_ptr<FissionFragmentSource> FissionPlotModelsInForce::Source()
{
    // The caller owns the new source, so an excitation energy set on an earlier one does not carry
    // over.
    return std::make_unique<FissionCSFragmentSource>(m_context.options, m_context.nuclear,
                                                     nucleusOf(m_context.projectile));
}

} // namespace zefo
