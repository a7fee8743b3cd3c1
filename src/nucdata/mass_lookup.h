#pragma once
// The nuclear data that the nucleus records ask for: the mass excess of the current mass-table choice and
// the electron binding energies of the ionisation table. The tables themselves live in their own modules;
// these functions are the one place the records reach them through.

#include "base/result.h"

#include <cstdint>

namespace zefo {

struct NuclearData;

// Mass excess (MeV) of (A, Z), or its error when errorFlag is set, from the current mass-table choice of
// data. Without a mass table NaN (so that nothing computed from it passes as a number), or 0 when the
// nuclear data chose mass-number masses.
double MassExcessFromTables(const NuclearData& data, int A, int Z, bool errorFlag);
// The same with the reason when there is no table to look in.
Result<double> LookUpMassExcess(const NuclearData& data, int A, int Z);

// Total binding energy (eV) of the electrons left on an ion of element Z with charge q (0 for q = Z), from
// the ionisation table of data. False when no ionisation table is loaded or Z lies beyond it.
bool ElectronBindingEnergy_eV(const NuclearData& data, int Z, int q, double& energy_eV);

// The generation of the mass and ionisation tables of the process: every change of an entry of any mass
// table, and every new ionisation table, counts one up (on any thread); a gap a lookup fills counts in its
// holder instead (s_mass::GapsFilled). A value computed from a holder's tables in one generation and one
// count of its gaps filled is the value of the tables as long as both stay.
std::uint64_t NuclearMassGeneration();
void CountNuclearMassChange();

} // namespace zefo
