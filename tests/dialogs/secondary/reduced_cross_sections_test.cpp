// Reduced cross sections of a secondary-reaction list and their ".cs2" text: the product with the
// coefficient, the abrasion-fission remainder added without it, undefined values (-777) kept out of the
// file, and a list without one defined value still counted in the header.
#include "dialogs/secondary/reduced_cross_sections.h"

#include "base/missing_value.h"
#include "nucdata/Celement.h"
#include "numerics/distribution.h"
#include "reactions/secondary/Base_SR.h"

#include <gtest/gtest.h>

#include <map>
#include <sstream>
#include <string>
#include <vector>

using namespace zefo;

namespace {

// A list of nuclei (Z, N) with one flat curve each; the sources answer by Z.
struct ListFixture {
    Base_SR list{1};
    std::map<int, double> crossSection, abrasionFission, factor;   // by Z

    explicit ListFixture(const std::vector<std::pair<int, int>>& nuclei)
    {
        const SecondaryReactionInputs inputs;
        list.Allocate();
        list.Reset(inputs);
        const distribution curve(0.0, 1.0, 8, "trans", "***");
        for (const auto& [Z, N] : nuclei)
            list.Add(Celement(Z, N, Z, 0), curve, inputs);
    }
    ReducedCrossSectionSources sources(bool withAbrasionFission)
    {
        ReducedCrossSectionSources s;
        s.crossSection = [this](const Celement& n) { return crossSection[n.GetZ()]; };
        if (withAbrasionFission)
            s.abrasionFissionSum = [this](const Celement& n) { return abrasionFission[n.GetZ()]; };
        s.factor = [this](int index) { return factor[list.GetNucleus(index)->GetZ()]; };
        return s;
    }
};

} // namespace

TEST(ReducedCrossSections, ValuesPerModeAndCase)
{
    ListFixture f({{20, 28}, {19, 27}, {18, 26}});
    ASSERT_EQ(f.list.GetCount(), 3);
    f.crossSection = {{20, 2.0}, {19, 0.0}, {18, 1.0}};
    f.factor = {{20, 1.5}, {19, 3.0}, {18, 2.0}};
    f.abrasionFission = {{20, 0.0}, {19, 0.0}, {18, 5.0}};
    struct Row {
        int mode;
        bool abrasionFission;
        std::vector<double> expected;
    };
    const Row rows[] = {
        {kSecondaryCoefficient, false, {1.5, kMissingValue, 2.0}},
        {kReducedCrossSection, false, {3.0, kMissingValue, 2.0}},
        // Abrasion-fission: the sum beyond the cross section is added; without a sum nothing is defined.
        {kReducedCrossSection, true, {kMissingValue, kMissingValue, 1.0 * 2.0 + 4.0}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.mode * 10 + row.abrasionFission);
        const std::vector<double> values = ReducedCrossSections(row.mode, f.list, f.sources(row.abrasionFission));
        ASSERT_EQ(values.size(), row.expected.size());
        for (std::size_t i = 0; i < values.size(); ++i)
            EXPECT_DOUBLE_EQ(values[i], row.expected[i]) << i;
    }
}

TEST(ReducedCrossSections, FileTextKeepsTheDefinedRowsUnderFiveCommentLines)
{
    ListFixture f({{20, 28}, {19, 27}, {12, 14}});
    const std::string reaction = "48Ca (140 MeV/u) + Be 500 mg/cm2 -> 40Mg";
    const std::string head = "! Reduced cross sections = Calculated CS with SecondaryReactions\n"
                             "! 48Ca (140 MeV/u) + Be 500 mg/cm2 -> 40Mg   (NPsec=32)\n"
                             "! primary reaction \"Projectile Fragmentation\"\n"
                             "! Total number of SR coefficients = 3\n"
                             "! Protons(Z) Neutrons(N) CS(mb)\n";
    EXPECT_EQ(ReducedCrossSectionFileText(reaction, 32, 0, f.list, {1.2345678, kMissingValue, 3.0e-5}),
              head + "20\t28\t1.2346e+00\n12\t14\t3.0000e-05\n");
    // Nothing defined: the comment lines alone, still counting the list.
    EXPECT_EQ(ReducedCrossSectionFileText(reaction, 32, 0, f.list, {kMissingValue, kMissingValue, kMissingValue}),
              head);
    const std::string fission = ReducedCrossSectionFileText(reaction, 16, 5, f.list, {});
    EXPECT_NE(fission.find("! primary reaction \"Abrasion-Fission (Mid Ex)\"\n"), std::string::npos);
}
