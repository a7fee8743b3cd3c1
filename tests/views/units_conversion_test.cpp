/*
 * Checks the unit conversion table and ConvertUnits against known factors. Rows name quantities
 * and units by text, and two lookup helpers turn those names into the indices ConvertUnits takes,
 * so the rows do not depend on table order. Each row is converted in both directions, then
 * out-of-range indices and the table's own factors are checked.
 */
#include "views/units_conversion.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

using namespace zefo;

namespace {

int index(std::string_view quantity)
{
    const auto all = ConvertibleQuantities();
    for (std::size_t i = 0; i < all.size(); ++i)
        if (quantity == all[i].name)
            return static_cast<int>(i);
    return -1;
}

// The quantity must be a valid index: it is used unchecked, and a -1 from index() would become a
// huge subscript.
int unit(int quantity, std::string_view name)
{
    const auto units = ConvertibleQuantities()[static_cast<std::size_t>(quantity)].units;
    for (std::size_t i = 0; i < units.size(); ++i)
        if (name == units[i].name)
            return static_cast<int>(i);
    return -1;
}

} // namespace

TEST(UnitsConversion, AgreesWithPublishedFactors)
{
    // NIST SP 811 (2008) Appendix B and the SI brochure (2019); relative tolerance 1e-12 (exact factors).
    struct Row { const char* quantity; const char* from; const char* to; double value, expected; };
    const Row rows[] = {
        {"Pressure", "Torr", "atm", 760.0, 1.0},
        {"Pressure", "Torr", "Pa", 1.0, 133.32236842105263},
        {"Pressure", "mbar", "Torr", 1013.25, 760.0},
        {"Activity", "Ci", "Bq", 1.0, 3.7e10},
        {"Cross section", "b", "fm2", 1.0, 100.0},
        {"Cross section", "mb", "cm2", 1.0, 1e-27},
        {"Energy", "MeV", "J", 1.0, 1.602176634e-13},
        {"Energy", "erg", "eV", 1.0, 6.241509074460763e11},
        {"Magnetic field", "kG", "T", 10.0, 1.0},
        {"Length", "inch", "mm", 1.0, 25.4},
        {"Areal density", "mg/cm2", "kg/m2", 100.0, 1.0},
        {"Time", "y", "d", 1.0, 365.25},
        {"Angle", "deg", "mrad", 180.0, 3141.592653589793},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(std::string(row.quantity) + " " + row.from + " -> " + row.to);
        const int q = index(row.quantity);
        // ASSERT rather than EXPECT, because it leaves the test before unit() subscripts with a
        // -1.
        ASSERT_GE(q, 0);
        const int from = unit(q, row.from), to = unit(q, row.to);
        ASSERT_GE(from, 0);
        ASSERT_GE(to, 0);
        // The tolerance scales with the expected value: for mb to cm2 it is 1e-39, where a fixed
        // 1e-12 would accept even a result of 0.
        EXPECT_NEAR(ConvertUnits(q, from, to, row.value), row.expected, 1e-12 * std::fabs(row.expected));
        EXPECT_NEAR(ConvertUnits(q, to, from, row.expected), row.value, 1e-12 * std::fabs(row.value));
    }
    // An index past the end, of a quantity or of a target unit, must give NaN.
    EXPECT_TRUE(std::isnan(ConvertUnits(99, 0, 0, 1.0)));
    EXPECT_TRUE(std::isnan(ConvertUnits(0, 0, 99, 1.0)));
    for (const Quantity& q : ConvertibleQuantities()) {   // the first unit of each is its base
        SCOPED_TRACE(q.name);
        EXPECT_EQ(q.units[0].toBase, 1.0);
        for (const UnitFactor& u : q.units)
            EXPECT_GT(u.toBase, 0.0) << u.name;
    }
}
