#pragma once
// What Celement::IonMass reads besides the nucleus and the charge state: the nuclear data with its mass and
// ionisation tables, the generation of the mass tables and the options' ionisation switch. Two equal stamps
// give every nucleus the same ion masses, so that a caller holding masses computed under one stamp can keep
// them as long as the stamp stays the same (IonMass's own memo answers on exactly this).
#include <cstdint>

namespace zefo {

struct NuclearData;
struct s_option;

struct IonMassStamp {
    const NuclearData* data = nullptr;
    const void* massTables = nullptr;   // data's mass holder and ionisation table (either may be replaced)
    const void* ionization = nullptr;
    std::uint64_t generation = 0;
    std::uint64_t gapsFilled = 0;       // the mass holder's (s_mass::GapsFilled)
    int ionizationOption = 0;
    bool massesAvailable = false;
    bool massNumberMasses = false;
    bool operator==(const IonMassStamp&) const = default;
};

IonMassStamp IonMassStampOf(const NuclearData& data, const s_option& option);

} // namespace zefo
