// The named places of a solenoid along the axis (x0 .. xF), in its own frame and within a system, and the
// stored coil start that the field and the matrices read, which the places leave as it is.
#include "beamline/o_solenoid.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>

using namespace zefo;

namespace {

struct SolenoidPlacesCase {
    const char* name;
    double firstHalf, secondHalf, coilLength, offset;
    std::array<double, o_solenoid::kPlaceCount> places;   // x0, x1L, x1R, xC, x2L, x2R, xF in the system
};

o_solenoid placedSolenoid(const SolenoidPlacesCase& c)
{
    o_solenoid s;
    s.FirstHalf = c.firstHalf;
    s.SecondHalf = c.secondHalf;
    s.CoilLength = c.coilLength;
    s.Offset = c.offset;
    s.ComputeField();
    return s;
}

const SolenoidPlacesCase kSolenoidPlaces[] = {
    // A coil 0.623 m long centred 0.977 m behind the start: places 1 mm either side of its ends.
    {"centred coil", 0.977, 1.0, 0.623, 0.0, {0.0, 0.6645, 0.6665, 0.977, 1.2875, 1.2895, 1.977}},
    {"behind another solenoid", 0.977, 1.0, 0.623, 2.5, {2.5, 3.1645, 3.1665, 3.477, 3.7875, 3.7895, 4.477}},
    // The coil reaches back beyond the start: neither place before the coil start lies before the solenoid.
    {"coil reaching the start", 0.2, 0.5, 0.6, 0.0, {0.0, 0.0, 0.0, 0.2, 0.499, 0.501, 0.7}},
    {"coil ending at the start", 0.3, 0.5, 0.6, 1.0, {1.0, 1.0, 1.001, 1.3, 1.599, 1.601, 1.8}},
};

TEST(SolenoidPlaces, NamedPlacesInTheSystemAndInTheSolenoidsFrame)
{
    for (const SolenoidPlacesCase& c : kSolenoidPlaces) {
        SCOPED_TRACE(c.name);
        const o_solenoid s = placedSolenoid(c);
        const std::array<double, o_solenoid::kPlaceCount> got = {
            s.OffsetIf(true),    s.CoilStartOutside(true), s.CoilStartInside(true), s.Centre(true),
            s.CoilEnd(true),     s.CoilEndOutside(true),   s.BlockEnd(true)};
        for (int i = 0; i < o_solenoid::kPlaceCount; ++i) {
            const auto k = static_cast<std::size_t>(i);
            EXPECT_NEAR(got[k], c.places[k], 1e-12) << "place " << i;
            EXPECT_DOUBLE_EQ(s.Place(i, true), got[k]) << "place " << i;
            // Without the flag every place is measured from the solenoid's own start.
            EXPECT_NEAR(s.Place(i, false), c.places[k] - c.offset, 1e-12) << "place " << i;
        }
    }
}

TEST(SolenoidPlaces, StoredCoilStartStaysTheFieldsStart)
{
    for (const SolenoidPlacesCase& c : kSolenoidPlaces) {
        SCOPED_TRACE(c.name);
        const o_solenoid s = placedSolenoid(c);
        // The field and the matrices begin the coil at max(FirstHalf - CoilLength / 2, 0) behind the offset,
        // whatever the places around it.
        EXPECT_NEAR(s.CoilStart, c.offset + std::max(c.firstHalf - c.coilLength / 2.0, 0.0), 1e-12);
        EXPECT_NEAR(o_solenoid(s).CoilStart, s.CoilStart, 1e-12);
    }
}

TEST(SolenoidPlaces, CoilRegionIsBetweenTheOutsidePlaces)
{
    const std::array<bool, o_solenoid::kPlaceCount> inCoil = {false, true, true, true, true, true, false};
    for (int i = 0; i < o_solenoid::kPlaceCount; ++i)
        EXPECT_EQ(o_solenoid::PlaceInCoil(i), inCoil[static_cast<std::size_t>(i)]) << "place " << i;
    EXPECT_FALSE(o_solenoid::PlaceInCoil(-1));
    EXPECT_FALSE(o_solenoid::PlaceInCoil(o_solenoid::kPlaceCount));
}

} // namespace
