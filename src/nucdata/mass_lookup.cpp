#include "nucdata/mass_lookup.h"

#include "nucdata/s_ionization.h"
#include "nucdata/s_mass.h"
#include "nucdata/NuclearData.h"

namespace zefo {

// The table in use of the mass holder, which follows the current mass choice. Before the start-up has
// created the holder every mass excess reads 0 (atomic masses equal A).
double MassExcessFromTables(int A, int Z, bool errorFlag)
{
    s_mass* holder = CurrentNuclearData().mass.get();
    if (!holder)
        return 0.0;
    double error = -777.0;
    const double value = holder->TableMassExcess(A, Z, error, 0);
    return errorFlag ? error : value;
}

bool ElectronBindingEnergy_eV(int Z, int q, double& energy_eV)
{
    energy_eV = 0.0;
    const s_ionization* table = CurrentNuclearData().ionization.get();
    if (!table || Z < 1 || Z > s_ionization::kMaxZ)
        return false;
    energy_eV = table->GetEnergy(Z, q);
    return true;
}

} // namespace zefo
