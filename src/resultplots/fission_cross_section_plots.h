#pragma once
// The Coulomb (electromagnetic) fission of the projectile and the fission model behind it, as plot windows
// described by CurveWindow:
// - the total electromagnetic and the electromagnetic-fission cross sections, the mean fission excitation
//   and its width against the beam energy (20 .. 3000 MeV/u);
// - the fission-fragment yields at six excitation energies above the barrier: the four projections
//   (initial and final neutron number, proton number, mass number; mode 0) or cuts through the fragment
//   table at the setting fragment (mode 1);
// - the excitation functions of the setting fragment (four sets of model switches) or of the isotopes of
//   its element;
// - the potential at the fission barrier against the fragment neutron number: the liquid-drop valley and
//   the two shells.
// The fragment plots weight each excitation energy with the electromagnetic-fission spectrum of the beam
// (normalisation 1) or take a fission cross section of 1 mb (normalisation 0).
// Energies in MeV (beam energies in MeV/u), cross sections in mb, dsigma/dE in mb/MeV.
#include "nucdata/nuclear_data_in_force.h"
#include "reactions/prefragment/prefragment_in_force.h"
#include "resultplots/curve_window.h"

#include <array>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace zefo {

class Celement;
struct NuclearData;
struct Options;
struct s_fission_shell;

// The fragment tables of one fissioning nucleus at one excitation energy (the fission model).
class FissionFragmentSource {
public:
    virtual ~FissionFragmentSource() = default;
    virtual void SetExcitationEnergy(double E_MeV) = 0;
    virtual void MassYields() = 0;
    // Fills the fragment tables, the post-scission evaporation only for Z in [zFirst, zLast]; false when the
    // user stopped it.
    virtual bool FillMatrices(int zFirst, int zLast) = 0;
    // The neutron-number yield after evaporation; false when stopped.
    virtual bool NeutronProjection() = 0;
    // The final cross section of fragment (Z, N); 0 outside the tables, -777 when stopped.
    virtual double FragmentCS(int Z, int N) = 0;
    virtual double PrimaryNeutronYield(int N) const = 0;   // at scission
    virtual double NeutronYield(int N) const = 0;          // after NeutronProjection
    virtual double ProtonYield(int Z) const = 0;
    virtual double MassYield(int A) const = 0;
    virtual void SetPropertySwitch(bool on) = 0;           // odd-even corrections
    virtual void SetPostScissionEvaporation(bool on) = 0;
    virtual void SetFineEvaporationGrid(bool on) = 0;
};

// The models of the projectile on the target.
class FissionPlotModels {
public:
    virtual ~FissionPlotModels() = default;
    virtual double FissionBarrier(int Z, int N) = 0;   // MeV, angular momentum 0
    // The electromagnetic-fission dsigma/dE* of the projectile at the beam energy over [Bf, max(Bf + 2,
    // upper)]; false when the user stopped it. showProgress: the runs show their progress window.
    virtual bool EMFissionSpectrum(distribution& d, double energy_MeVu, double upper_MeV, bool showProgress) = 0;
    // The summed electromagnetic excitation dsigma/dE over [2, max(10, upper)] MeV.
    virtual void EMExcitationSpectrum(distribution& d, double energy_MeVu, double upper_MeV) = 0;
    virtual int IsotopeStatus(int Z, int N) = 0;       // status-grid code; 0 unknown
    // A Coulomb-fission source of the projectile, at no excitation yet.
    virtual std::unique_ptr<FissionFragmentSource> Source() = 0;
};

struct FissionPlotRequest {
    int Zp = 0, Np = 0;                 // the projectile, the fissioning nucleus
    double energy_MeVu = 0.0;
    int Zf = 0, Nf = 0;                 // the setting fragment
    std::string projectileWithEnergy;   // label form
    std::string projectileName;         // plot form
    std::string fragmentName;           // plot form
    std::optional<std::string> target;  // the target's formula; none without a target block
    int normalization = 1;              // FissionPlotNormalization
};

// "Cross section (mb)" or "d(CS)/d(Ex) [mb/MeV]"; the notes of label 2 by the normalisation.
const char* FissionPlotYTitle(int normalization);
const char* FissionPlotNote(int normalization);

CurveWindow BuildEMCrossSectionsVsEnergy(const FissionPlotRequest& request, FissionPlotModels& models,
                                         const CurvePlotControl& control);
// mode 0 the summary, 1 the partial plot.
CurveWindow BuildFissionFragmentCrossSections(const FissionPlotRequest& request, int mode, FissionPlotModels& models,
                                              const CurvePlotControl& control);

// The isotopes (Z, N) of the excitation-function plot, from N: one step up then one step down per pass
// while the count is below requested (0 asks for 100), each direction ending at its first nucleus of
// status 0. Returns the neutron numbers in rising order.
template <class Status>
std::vector<int> FragmentIsotopeSearch(int Z, int N, int requested, Status&& status);

// curveMode (m) and isotopeCount (c) as FragmentExcitationChoice holds them.
CurveWindow BuildFissionFragmentExcitationFunctions(const FissionPlotRequest& request, int curveMode,
                                                    int isotopeCount, FissionPlotModels& models,
                                                    const CurvePlotControl& control);

// The liquid-drop potential k d^2 (d = n - N/2 truncated toward 0) and with the two shells added
// (each min(0, C/2 (n - P)^2 + dU) for P the shell and its complement N - P), over n = 2 .. N - 2.
CurveWindow BuildFissionBarrierPotential(const std::string& nucleusName, int N, double stiffness_MeV,
                                         const std::array<s_fission_shell, 2>& shells);
// The same for nucleus with the stiffness of its fission model (options and data) and the shells of options.
CurveWindow BuildFissionBarrierPotential(const Celement& nucleus, Options& options, NuclearData& data);

template <class Status>
std::vector<int> FragmentIsotopeSearch(int Z, int N, int requested, Status&& status)
{
    const int wanted = requested == 0 ? 100 : requested;
    int low = N, high = N, count = 1;
    bool up = true, down = true;
    while (count < wanted && (up || down)) {
        if (up) {
            if (status(Z, high + 1) >= 1) {
                ++high;
                ++count;
            } else {
                up = false;
            }
        }
        if (down) {
            if (status(Z, low - 1) >= 1) {
                --low;
                ++count;
            } else {
                down = false;
            }
        }
    }
    std::vector<int> neutrons;
    for (int n = low; n <= high; ++n)
        neutrons.push_back(n);
    return neutrons;
}

} // namespace zefo
