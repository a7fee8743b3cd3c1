#include "nucdata/mass_lookup.h"

#include "base/missing_value.h"

#include "nucdata/s_ionization.h"
#include "nucdata/s_mass.h"
#include "nucdata/NuclearData.h"

#include <atomic>
#include <limits>
#include <string>

namespace zefo {

// The table in use of the mass holder, which follows the current mass choice. Before the start-up has
// created the holder a lookup is an error, unless the nuclear data chose mass-number masses.
double MassExcessFromTables(const NuclearData& data, int A, int Z, bool errorFlag)
{
    const Result<double> value = LookUpMassExcess(data, A, Z);
    if (!value)
        return std::numeric_limits<double>::quiet_NaN();
    if (!errorFlag)
        return *value.value;
    s_mass* holder = data.mass.get();
    double error = holder ? kMissingValue : 0.0;
    if (holder)
        holder->TableMassExcess(A, Z, error, 0);
    return error;
}

Result<double> LookUpMassExcess(const NuclearData& data, int A, int Z)
{
    if (!data.mass) {
        if (data.massNumberMasses)
            return Result<double>::success(0.0);
        return Result<double>::failure(
            1, "No mass table is loaded for the mass of A = " + std::to_string(A) + ", Z = " + std::to_string(Z)
                   + ": load the installation data (LoadInstallationData) or choose mass-number masses.");
    }
    double error = kMissingValue;
    return Result<double>::success(data.mass->TableMassExcess(A, Z, error, 0));
}

bool ElectronBindingEnergy_eV(const NuclearData& data, int Z, int q, double& energy_eV)
{
    energy_eV = 0.0;
    const s_ionization* table = data.ionization.get();
    if (!table || Z < 1 || Z > s_ionization::kMaxZ)
        return false;
    energy_eV = table->GetEnergy(Z, q);
    return true;
}

namespace {
std::atomic<std::uint64_t> g_massGeneration{1};
} // namespace

std::uint64_t NuclearMassGeneration() { return g_massGeneration.load(std::memory_order_acquire); }

void CountNuclearMassChange() { g_massGeneration.fetch_add(1, std::memory_order_acq_rel); }

} // namespace zefo
