#pragma once
// The units converter's tables: for each quantity a list of units with their size in the quantity's base
// unit (SI where there is one). A value converts by value x factor(from) / factor(to).
#include <span>
#include <string>

namespace zefo {

struct UnitFactor {
    const char* name;
    double toBase;   // the unit's size in the base unit (the first unit of its quantity)
};

struct Quantity {
    const char* name;
    std::span<const UnitFactor> units;
};

std::span<const Quantity> ConvertibleQuantities();

// value in unit from of quantity q, in unit to; indices outside the tables give NaN.
double ConvertUnits(int quantity, int from, int to, double value);

} // namespace zefo
