#pragma once
// Liquid-drop binding energies (three coefficient sets, the third with shell and light-nucleus
// corrections) and the mass source codes that choose between a mass table and a formula.
//
// Mass source code a * 10000 + b * 100 + c: 10000 or more means formula c = code mod 100; below 10000,
// code div 100 names a table of the mass holder: 0 the table in use, 1 the database table, 2 the user table.
// Energies in MeV; A and Z are doubles so that callers can pass averaged nuclei.

namespace zefo {

class Celement;
struct NuclearData;

constexpr double kHydrogenMassExcess_MeV = 7.2889705;
constexpr double kNeutronMassExcess_MeV = 8.0713171;
constexpr int kMassFormulaCount = 3;

// The formula index of the mass choice of data (2, the start-up choice, while it has no mass holder).
int MassFormulaIndex(const NuclearData& data);

// Binding energy B (MeV, positive for bound nuclei) of formula formulaIndex (the mass choice's is
// MassFormulaIndex). -777 for A <= 0 or an index outside 0..2. Corrections apply to formula 2 only.
double LiquidDropBindingEnergy(double A, double Z, int formulaIndex, bool withCorrections);

// One shell-correction term centred on the magic pair (Z0, N0): zero from the distance range / scale on.
double ShellCorrectionTerm(double Z, double N, double Z0, double N0, double amplitude, double scale,
                           double range, double ratio);

double BindingEnergyFormulaOf(const Celement& nucleus, int formulaIndex, bool withCorrections);

// The correction part of formula 2: its mass excess with corrections minus that without (MeV).
double MassExcessDifference(const Celement& nucleus);

// Mass excess (MeV) from the source the code names. A <= 0: 0 with error 0. Formulas give error 0;
// tables give their stored error (-777 unknown). Table codes read the mass holder of data (of the nuclear
// data in force when not given); without one, as for a nucleus the table does not know, the value and
// the error are -777.
double MassExcessByCode(const NuclearData& data, double A, double Z, double& error, int code);
double MassExcessOfNucleus(const NuclearData& data, const Celement& nucleus, double& error, int code);

// Binding energy (MeV) from the source the code names: a formula directly (error -777), a table through
// B = Z * M(1H) + N * M(n) - mass excess (error the table's); -777 when the table has no mass excess.
double BindingEnergyByCode(const NuclearData& data, double A, double Z, double& error, int code);
double BindingEnergyOfNucleus(const NuclearData& data, const Celement& nucleus, double& error, int code);

// The formula part of a code as a mass excess: Z * M(1H) + N * M(n) - B (MeV).
double LiquidDropMassExcess(double A, double Z, int formulaIndex, bool withCorrections);

} // namespace zefo
