#include "views/units_conversion.h"

#include <array>
#include <limits>

namespace zefo {

namespace {

// Exact values from the SI definitions (BIPM, The International System of Units, 9th ed. 2019) and the
// conversion factors of NIST Special Publication 811 (2008), Appendix B.
constexpr std::array<UnitFactor, 7> kLength{{
    {"m", 1.0}, {"cm", 1e-2}, {"mm", 1e-3}, {"um", 1e-6}, {"nm", 1e-9}, {"fm", 1e-15}, {"inch", 0.0254},
}};
constexpr std::array<UnitFactor, 4> kArealDensity{{
    {"g/cm2", 1.0}, {"mg/cm2", 1e-3}, {"ug/cm2", 1e-6}, {"kg/m2", 0.1},
}};
constexpr std::array<UnitFactor, 6> kEnergy{{
    {"J", 1.0}, {"eV", 1.602176634e-19}, {"keV", 1.602176634e-16}, {"MeV", 1.602176634e-13},
    {"GeV", 1.602176634e-10}, {"erg", 1e-7},
}};
constexpr std::array<UnitFactor, 4> kField{{
    {"T", 1.0}, {"kG", 0.1}, {"G", 1e-4}, {"mT", 1e-3},
}};
constexpr std::array<UnitFactor, 7> kCrossSection{{
    {"cm2", 1.0}, {"b", 1e-24}, {"mb", 1e-27}, {"ub", 1e-30}, {"nb", 1e-33}, {"pb", 1e-36}, {"fm2", 1e-26},
}};
// The year is the Julian year of 365.25 days (IAU).
constexpr std::array<UnitFactor, 9> kTime{{
    {"s", 1.0}, {"ms", 1e-3}, {"us", 1e-6}, {"ns", 1e-9}, {"ps", 1e-12}, {"min", 60.0}, {"h", 3600.0},
    {"d", 86400.0}, {"y", 31557600.0},
}};
constexpr std::array<UnitFactor, 4> kAngle{{
    {"rad", 1.0}, {"mrad", 1e-3}, {"deg", 0.017453292519943295}, {"arcmin", 2.908882086657216e-4},
}};
// 1 Torr = 101325/760 Pa exactly (NIST SP 811, B.8).
constexpr std::array<UnitFactor, 6> kPressure{{
    {"Pa", 1.0}, {"mbar", 100.0}, {"bar", 1e5}, {"Torr", 101325.0 / 760.0}, {"atm", 101325.0},
    {"psi", 6894.757293168361},
}};
constexpr std::array<UnitFactor, 4> kActivity{{
    {"Bq", 1.0}, {"kBq", 1e3}, {"Ci", 3.7e10}, {"mCi", 3.7e7},
}};

constexpr std::array<Quantity, 9> kQuantities{{
    {"Length", kLength},
    {"Areal density", kArealDensity},
    {"Energy", kEnergy},
    {"Magnetic field", kField},
    {"Cross section", kCrossSection},
    {"Time", kTime},
    {"Angle", kAngle},
    {"Pressure", kPressure},
    {"Activity", kActivity},
}};

} // namespace

std::span<const Quantity> ConvertibleQuantities() { return kQuantities; }

double ConvertUnits(int quantity, int from, int to, double value)
{
    if (quantity < 0 || quantity >= static_cast<int>(kQuantities.size()))
        return std::numeric_limits<double>::quiet_NaN();
    const auto units = kQuantities[static_cast<std::size_t>(quantity)].units;
    const int n = static_cast<int>(units.size());
    if (from < 0 || from >= n || to < 0 || to >= n)
        return std::numeric_limits<double>::quiet_NaN();
    return value * units[static_cast<std::size_t>(from)].toBase / units[static_cast<std::size_t>(to)].toBase;
}

} // namespace zefo
