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

namespace zefo {

class Celement;
class Compound;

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
// the cross sections give no finite thickness.
double EquilibriumThicknessFromCrossSections(const Celement& ion, double E, const Compound& material);

// Sums the non-radiative capture over the entries of the data file of element Zt: sigmaBare for the bare
// projectile, sigmaOne for a projectile that holds one electron. Returns a status code above; with -1 (no
// file) the outputs are left untouched, otherwise they start at 0.
int ReadChargeExchangeData(double Zp, double Zt, double E, double& sigmaBare, double& sigmaOne);

// Capture of one data-file entry: target shells n_first..n_last into projectile shells m_first..m_last.
// pass 1: the projectile K shell has one vacancy left.
double ShellCaptureSum(double Zt_eff, double Zp_eff, double Z_d, int n_first, int n_last, int m_first,
                       int m_last, double E, int pass);

// Capture from target shell n into projectile shell m in the relativistic eikonal approximation (cm2).
double EikonalCaptureCrossSection(double Zt_eff, double Zp_eff, double Z_d, int n, int m, double E);

// Radiative capture into the K shell of the bare projectile from the target's quasi-free electrons (cm2).
double RadiativeCaptureCrossSection(double Zp, double Zt, double E);
// Radiative capture of one free electron into the K shell of a bare ion of charge Zp (cm2).
double KShellCaptureCrossSection(double Zp, double E);
// The same in Stobbe's form for xi = sqrt(binding energy / electron kinetic energy) (cm2); 0 for xi <= 0.
double StobbeCaptureCrossSection(double xi);
// Number of target electrons bound loosely enough to count as free for radiative capture (never below 0).
double QuasiFreeElectrons(double Zt, double E);

// Ionisation of a projectile K electron by a target atom (cm2).
double ProjectileIonisationCrossSection(double Zp, double Zt, double E);
// The universal ionisation function from its tables for 0.1 < eta <= 95; -777 outside.
double IonisationFunctionTable(double eta);
// Its high-velocity form, joined to the tables at eta = 95.
double IonisationFunctionAsymptotic(double eta);
// The function over the whole range: the tables, the high-velocity form above 95 and, for eta <= 0.1,
// the power law through the first two table points (it goes to 0 with eta instead of taking a marker).
double IonisationFunction(double eta);

// The three tables of the ionisation function over the knots 10 ... 100 (knot k stands for eta = k / s).
struct IonisationFunctionTables {
    int knots[23];
    double small[23];    // s = 100: eta 0.10 .. 1.00
    double medium[23];   // s = 10: eta 1.0 .. 10.0
    double large[23];    // s = 1: eta 10 .. 95 (22 values)
};
// The tables (constant; nothing is rebuilt between calls).
const IonisationFunctionTables& FillIonisationFunctionTables();

} // namespace zefo
