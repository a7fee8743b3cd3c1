// The Friedman settings' values on fake models: the projectile itself costs nothing, the prefragment
// switch picks the nucleus of the energies and shows or hides its texts.
#include "dialogs/mechanism/FriedmanValues.h"

#include "calcium_on_beryllium.h"
#include "fake_fragment_models.h"

#include <gtest/gtest.h>

#include <algorithm>

using namespace zefo;
namespace fid = zefo::friedman_ids;

namespace {

std::string TextOf(const FriedmanDisplay& d, int id)
{
    const auto it = std::find_if(d.texts.begin(), d.texts.end(), [id](const ShownText& t) { return t.id == id; });
    return it == d.texts.end() ? std::string("<none>") : it->text;
}

} // namespace

TEST(FriedmanValues, EnergiesOfFragmentPrefragmentAndProjectile)
{
    test::CalciumOnBeryllium ca;
    test::FakeFragmentModels models(ca.options());
    FragmentationReaction reaction{&ca.reaction.beam, &ca.reaction.target, Celement(16, 26, 16, 0), false};

    ca.options().option.Friedman_Apf = 0;
    FriedmanDisplay d = FriedmanValues(reaction, ca.options(), models);
    EXPECT_FALSE(d.prefragmentShown);
    EXPECT_EQ(TextOf(d, fid::kQgg), "42.0");       // the fake's separation energy is A
    EXPECT_EQ(TextOf(d, fid::kSurface), "21.0");   // and its excitation A / 2
    EXPECT_EQ(TextOf(d, fid::kSum), "63.0");
    EXPECT_EQ(TextOf(d, fid::kWidth), "100.0");

    ca.options().option.Friedman_Apf = 1;
    d = FriedmanValues(reaction, ca.options(), models);
    EXPECT_TRUE(d.prefragmentShown);
    EXPECT_EQ(TextOf(d, fid::kPrefragmentName), "44S");
    EXPECT_EQ(TextOf(d, fid::kPrefragmentMass), "44.3");
    EXPECT_EQ(TextOf(d, fid::kQgg), "44.0");

    reaction.fragment = Celement(20, 28, 20, 0);
    d = FriedmanValues(reaction, ca.options(), models);
    for (const int id : {fid::kQgg, fid::kSurface, fid::kSum})
        EXPECT_EQ(TextOf(d, id), "0.0") << id;
}

TEST(FriedmanValues, KeptSettingsComeBack)
{
    Options options;
    const FriedmanKept kept = FriedmanKept::From(options, 0.95);
    FriedmanKept{0, 0, 0, 2.0}.WriteTo(options);
    EXPECT_EQ(FriedmanKept::From(options, 2.0), (FriedmanKept{0, 0, 0, 2.0}));
    kept.WriteTo(options);
    EXPECT_EQ(FriedmanKept::From(options, 0.95), kept);
}
