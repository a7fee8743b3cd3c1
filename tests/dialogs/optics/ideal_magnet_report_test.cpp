// The ideal-magnet window's texts and listing: the derived quantities of each type, the words for
// replaced inputs, and the matrices of a sector bend checked against its closed form.
#include "dialogs/optics/ideal_magnet_report.h"

#include "base/number_text.h"
#include "beamline/s_ideal_magnet.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>

using namespace zefo;

namespace {

// The default record changed as the row says and derived for the type.
s_ideal_magnet derived(int type, const std::function<void(s_ideal_magnet&)>& change)
{
    // The change must come between the two calls: Init would overwrite it if called later, and
    // SetInputMode derives radius, curvature and strengths from the inputs as they stand.
    s_ideal_magnet r;
    r.Init();
    change(r);
    r.SetInputMode(type);
    return r;
}

} // namespace

TEST(IdealMagnetReport, StaticsShowTheDerivedValuesOrWhatWasReplaced)
{
    struct Row {
        const char* what;
        int type;
        std::function<void(s_ideal_magnet&)> change;
        const char *radius, *strength, *strengthY, *curvature, *letter;
        // Goes false when an input needed for the strength itself is unusable, such as angle,
        // length, aperture, B-rho or field. "wrong N" and "wrong beta" touch only the curvature,
        // so the matrices stay allowed.
        bool matrices;
    };
    // For a bend the strengths split as (1 - n) h^2 and n h^2: n = 0.5 gives 0.11096 / 2 = 0.05548
    // in both planes. A negative angle turns the sign of h but not of the radius. In the
    // quadrupole, n = 0.5 gives h = sqrt(2.998 / 0.5), about 2.45.
    const Row rows[] = {
        // 1 m along 19.0854 degrees: radius 3.0021 m, h 0.33310 1/m, kx2 = h^2 = 0.11096 1/m2.
        {"bending defaults", 0, [](s_ideal_magnet&) {}, "3.002", "0.111", "0", "0.3331", "x", true},
        {"negative angle", 0, [](s_ideal_magnet& r) { r.angle = -19.0854; }, "3.002", "0.111", "0", "-0.3331", "x",
         true},
        {"field index 0.5", 0, [](s_ideal_magnet& r) { r.n = 0.5; }, "3.002", "0.05548", "0.05548", "0.3331", "x",
         true},
        {"angle 0", 0, [](s_ideal_magnet& r) { r.angle = 0.0; }, "wrong Angle", "wrong Angle", "wrong Angle",
         "wrong Angle", "x", false},
        {"length 0", 0, [](s_ideal_magnet& r) { r.length = 0.0; }, "bad Length", "bad Length", "bad Length",
         "bad Length", "x", false},
        // 10 kG over 10 cm at 3.336 Tm: kx2 = 2.9976 1/m2; n = 0 leaves no h.
        {"quadrupole defaults", 1, [](s_ideal_magnet&) {}, " ", "2.998", "", "wrong N", "q", true},
        {"quadrupole with n", 1, [](s_ideal_magnet& r) { r.n = 0.5; }, " ", "2.998", "", "2.45", "q", true},
        {"quadrupole without aperture", 1, [](s_ideal_magnet& r) { r.halfAperture = 0.0; }, " ", "bad Aperture",
         "bad Aperture", "bad Aperture", "q", false},
        {"quadrupole without B-rho", 1, [](s_ideal_magnet& r) { r.brho = 0.0; }, " ", "wrong Brho", "wrong Brho",
         "wrong Brho", "q", false},
        {"sextupole without field", 2, [](s_ideal_magnet& r) { r.poleTipField = 0.0; }, " ", "bad Bfield",
         "bad Bfield", "bad Bfield", "s", false},
        // ks = 10 kG / (10 cm)^2 x 10 / 3.336 Tm = 0.29976.
        {"sextupole defaults", 2, [](s_ideal_magnet&) {}, " ", "0.2998", "", "wrong beta", "s", true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        const IdealMagnetTexts t = IdealMagnetStatics(derived(row.type, row.change));
        // A single blank and an empty text are different results here: the radius of a quadrupole
        // or sextupole is " ", while its second strength is "" when the inputs are usable.
        EXPECT_EQ(t.radius, row.radius);
        EXPECT_EQ(t.strength, row.strength);
        EXPECT_EQ(t.strengthY, row.strengthY);
        EXPECT_EQ(t.curvature, row.curvature);
        EXPECT_STREQ(t.indexLetter, row.letter);
        EXPECT_EQ(t.matricesAllowed, row.matrices);
    }
}

TEST(IdealMagnetReport, ListsASectorBendAndEndsAfterTheFirstOrderWithoutSecond)
{
    // Init alone is enough for this test, as it leaves a bend with its derived values already
    // filled in.
    s_ideal_magnet r;
    r.Init();
    EXPECT_NEAR(r.radius, 3.0021, 1e-4);
    EXPECT_NEAR(r.h, 0.33310, 1e-5);
    EXPECT_NEAR(r.kx2, 0.11096, 1e-5);
    const std::vector<std::string> first = IdealMagnetReport(r, false);
    // Guards the fixed positions read below, the highest being 11.
    ASSERT_GE(first.size(), 20u);
    EXPECT_EQ(first[1], "Bending magnet");
    EXPECT_EQ(first[3], "Length = 1.0000");
    EXPECT_EQ(first[6], " angle = 19.09");
    // The listing rounds the radius, 3.0021 to 3, so its precise value is checked on the record
    // above.
    EXPECT_EQ(first[7], "radius = 3");
    EXPECT_EQ(first[11], "     h =  3.3310e-01");
    // A sector bend (n = 0): (x|x) = cos(theta), (x|a) = rho sin(theta) in cm per mrad x 1000 / 100.
    const double theta = 19.0854 * M_PI / 180.0, rho = 1.0 / theta;
    // Taking rho as 1 / theta relies on the default length of 1 m. With theta = 0.33310 the row
    // should hold cos(theta) = 0.9450 and 3.0021 x 0.32698 x 100 / 1000 = 0.0982 cm/mrad.
    const auto row1 = std::find_if(first.begin(), first.end(), [](const std::string& l) { return l.rfind("  1 [X]:", 0) == 0; });
    // Stops the test before row1 is dereferenced if no line starts that way.
    ASSERT_NE(row1, first.end());
    // The number is searched as text, so this format has to stay the same as the listing's. A
    // match anywhere in the row passes; the column is not checked.
    EXPECT_NE(row1->find(StringPrintf("%+-11.4e", std::cos(theta))), std::string::npos) << *row1;
    EXPECT_NE(row1->find(StringPrintf("%+-11.4e", rho * std::sin(theta) * 100.0 / 1000.0)), std::string::npos)
        << *row1;
    EXPECT_EQ(first.back(), " ");
    EXPECT_EQ(first[first.size() - 2], std::string(87, '-'));
    EXPECT_EQ(std::count(first.begin(), first.end(), std::string(24, ' ') + "* TRANSFORM 2 *"), 0);

    const std::vector<std::string> both = IdealMagnetReport(r, true);
    EXPECT_EQ(std::count(both.begin(), both.end(), std::string(24, ' ') + "* TRANSFORM 2 *"), 1);
    // Holds because both listings come from the same record, so their first-order parts have equal
    // length and the second order adds 2 + 36 + 5 = 43 lines.
    EXPECT_EQ(both.size(), first.size() + 2 + 36 + 5);   // header, six blocks of six lines, five dash lines
}

TEST(IdealMagnetReport, ListingStaysFiniteWhereTheInputWasReplaced)
{
    struct Row {
        const char* what;
        int type;
        std::function<void(s_ideal_magnet&)> change;
    };
    // Each row leaves a quantity without a usable value: no radius at angle 0, no curvature
    // without n or beta. The bend is listed here although its texts disallow the matrices.
    const Row rows[] = {
        {"bend of angle 0", 0, [](s_ideal_magnet& r) { r.angle = 0.0; }},
        {"quadrupole without n", 1, [](s_ideal_magnet&) {}},
        {"sextupole without beta", 2, [](s_ideal_magnet&) {}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        // The second order is requested too, so its elements are also covered. The lines own their
        // text and do not depend on the temporary record.
        for (const std::string& line : IdealMagnetReport(derived(row.type, row.change), true)) {
            // Non-finite numbers print as "nan" or "inf", which makes a text search enough. It
            // also means that any wording with those letters in it, such as "information", would
            // fail here.
            EXPECT_EQ(line.find("nan"), std::string::npos) << line;
            EXPECT_EQ(line.find("inf"), std::string::npos) << line;
        }
    }
}
