#pragma once
// Electron capture and loss cross sections of fast heavy ions and the thickness a layer needs to bring the
// ion's charge-state distribution to equilibrium.
//
// Capture: radiative capture into the K shell of the bare projectile, scaled by the number of quasi-free
// target electrons, plus non-radiative capture from the target shells listed in the charge-exchange data
// file of the target element ("charge_data\x<Zt>.data" in the installation's data folder). Loss: ionisation
// of a projectile K electron from a universal ionisation function.
//
// Units: E kinetic energy per nucleon (MeV/u); cross sections cm2; thickness mg/cm2; binding energies keV.
// Atomic units where a comment says so (velocity unit alpha c).

#include "eloss/capture_cross_sections.h"

namespace zefo {

class Celement;
class Compound;
struct NuclearData;
struct s_paths;

// Status codes of ReadChargeExchangeData.
constexpr int kChargeDataOk = 1;
constexpr int kChargeDataNoFile = -1;
constexpr int kChargeDataNoFirstLine = -2;
constexpr int kChargeDataBadCount = -3;
constexpr int kChargeDataTruncated = -4;
constexpr int kChargeDataBadShell = -5;   // a shell number outside 1..kMaxChargeDataShell

// Bounds of what a data file may give: entries, and the principal quantum numbers of the shells.
constexpr long kMaxChargeDataEntries = 100;
constexpr long kMaxChargeDataShell = 7;

// Thickness (mg/cm2) after which a deviation from the equilibrium distribution has fallen to 1 %, from the
// capture and loss cross sections of the ion in the material's first ingredient. kMissingValue (-777) when
// the cross sections give no finite thickness. The data files lie in the program folder of paths; whether
// the user was told of a missing file is kept in data.
double EquilibriumThicknessFromCrossSections(const s_paths& paths, NuclearData& data, const Celement& ion,
                                             double E, const Compound& material);

// Sums the non-radiative capture over the entries of the data file of element Zt: sigmaBare for the bare
// projectile, sigmaOne for a projectile that holds one electron. Returns a status code above; with -1 (no
// file) the outputs are left untouched, otherwise they start at 0. The file lies in the program folder of
// paths (the form without them: of the options in force).
int ReadChargeExchangeData(const s_paths& paths, double Zp, double Zt, double E, double& sigmaBare,
                           double& sigmaOne);

} // namespace zefo
