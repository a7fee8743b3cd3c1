#include "resultplots/transmission_characteristics.h"

#include "base/missing_value.h"
#include "beamline/CalcBlock.h"
#include "nucdata/Celement.h"
#include "session/Session.h"
#include "transport/CalculatedFragmentStore.h"
#include "transport/Ccalc.h"

#include <gtest/gtest.h>

#include <memory>

namespace zefo {
namespace {

// Calcium isotopes stored from three mechanisms: 46Ca and 47Ca by fragmentation, 47Ca also by
// fusion-residue, 48Ca by Coulomb fission. Rates in pps, transmissions as fractions.
struct ThreeMechanisms {
    ScopedSession state;
    CalculatedFragmentStore store;
    ThreeMechanisms()
    {
        add(26, 0, 100.0, 0.5);
        add(27, 0, 10.0, 0.2);
        add(27, 1, 30.0, 0.6);
        add(28, 3, 1.0, 0.9);
    }
    void add(int N, int mechanism, double rate, double transmission)
    {
        auto f = std::make_unique<Ccalc>(20, N);
        f->SetValuesToOne();
        f->SetMechanism(mechanism);
        f->SetValue(Ccalc::kProductionRate, rate);
        f->SetValue(Ccalc::kTotalTransmission, transmission);
        store.fragments.push_back(std::move(f));
    }
    // Mode 0: the first entry of the nucleus; mode 3: the one of the current mechanism.
    StoredFragmentLookup lookup(int mechanism) const
    {
        return [this, mechanism](const Celement& n, int mode) -> const Ccalc* {
            for (const auto& e : store.fragments)
                if (e->SameNucleus(n) && (mode == 0 || e->GetMechanism() == mechanism))
                    return e.get();
            return nullptr;
        };
    }
};

TransmissionRequest chainZ20(int quantity, int mechanism, bool percent)
{
    TransmissionRequest r;
    r.chain = {0, 2, 0, 0};
    r.range[s_plot_range::kLower] = 20;
    r.range[s_plot_range::kUpper] = 20;
    r.range[s_plot_range::kMethod] = quantity;
    r.mechanism = mechanism;
    r.percent = percent;
    return r;
}

TEST(TransmissionCharacteristics, IsotopeTransmissionTakesEveryMechanismIonTransmissionTheCurrentOne)
{
    ThreeMechanisms f;
    struct Case {
        int quantity;
        std::vector<double> values;   // N = 26, 27, 28
    };
    // Quantity 2: 47Ca over both reactions (10 x 0.2 + 30 x 0.6) / 40 = 50 %; quantity 6: fragmentation only,
    // 48Ca (Coulomb fission) outside the chain's stretch.
    for (const Case& c : {Case{2, {50.0, 50.0, 90.0}}, Case{6, {50.0, 20.0}}}) {
        const TransmissionPlot plot =
            TransmissionCharacteristicsChains(chainZ20(c.quantity, 0, true), f.store, f.lookup(0));
        ASSERT_EQ(plot.curves.size(), 1u) << c.quantity;
        const distribution& d = plot.curves[0].values;
        ASSERT_EQ(d.GetNumberOfBins() + 1, static_cast<int>(c.values.size())) << c.quantity;
        EXPECT_DOUBLE_EQ(d.GetX(0), 26.0);
        for (std::size_t i = 0; i < c.values.size(); ++i)
            EXPECT_NEAR(d.GetBin(static_cast<int>(i)), c.values[i], 1e-12) << c.quantity << " bin " << i;
        EXPECT_EQ(plot.curves[0].name, "Z=20");
    }
}

TEST(TransmissionCharacteristics, PercentColumnsStartTheirAxisAtZero)
{
    ThreeMechanisms f;
    f.store.fragments[0]->SetValue(6, 0.0005);   // 0.05 %: its minimum - 0.1 is negative
    const TransmissionPlot plot = TransmissionCharacteristicsChains(chainZ20(6, 0, true), f.store, f.lookup(0));
    EXPECT_DOUBLE_EQ(plot.frame.yMin, 0.0);
    EXPECT_NEAR(plot.frame.yMax, 20.0 + 0.1, 1e-12);
    EXPECT_FALSE(plot.frame.yLog);
    // A rate column: half the smallest to 1.2 times the largest, logarithmic.
    const TransmissionPlot rates = TransmissionCharacteristicsChains(chainZ20(0, 0, false), f.store, f.lookup(0));
    EXPECT_DOUBLE_EQ(rates.frame.yMin, 5.0);
    EXPECT_DOUBLE_EQ(rates.frame.yMax, 120.0);
    EXPECT_TRUE(rates.frame.yLog);
}

TEST(TransmissionCharacteristics, AnEmptyStoreLeavesEveryChainOut)
{
    ScopedSession state;
    CalculatedFragmentStore empty;
    const TransmissionPlot plot = TransmissionCharacteristicsChains(
        chainZ20(6, 0, true), empty, [](const Celement&, int) { return nullptr; });
    EXPECT_TRUE(plot.curves.empty());
    EXPECT_EQ(plot.frame.xMin, 0.0);   // an ordinary empty frame, not the extremes' start values
    EXPECT_EQ(plot.frame.yMax, 1.0);
    EXPECT_EQ(IsotopeTransmissionOverReactions(empty, Celement(20, 28, 20, 0)), kMissingValue);
}

TEST(TransmissionCharacteristics, TitlesAndUnitsOfTheColumns)
{
    const CalcBlock columns;
    EXPECT_EQ(QuantityTitle(columns, 2), "[2] Global ISOTOPE transmission for all reactions [%]");
    EXPECT_EQ(QuantityTitle(columns, 6), "[6] Total  ION  transmission for selected reaction [%]");
    EXPECT_EQ(QuantityTitle(columns, 4).rfind("[4] ", 0), 0u);
    EXPECT_STREQ(QuantityUnit(1), "pps");
    EXPECT_STREQ(QuantityUnit(5), "mb");
    EXPECT_STREQ(QuantityUnit(8), "MeV/u");
    EXPECT_STREQ(QuantityUnit(12), "%");
}

} // namespace
} // namespace zefo
