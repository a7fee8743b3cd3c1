// A calculation started while a fragment is being carried through the line (from the nested event loop of
// a question to the user inside the transport) is refused: it changes nothing and gives 0.
#include "transport/FragmentTransport.h"

#include "session/Session.h"
#include "transport/CalculationState.h"
#include "transport/Ccalc.h"
#include "transport/transport_in_force.h"

#include <gtest/gtest.h>

#include <memory>

using namespace zefo;

namespace {

// A transport that, while it carries a fragment, asks for the calculation of another one.
class NestingTransport : public FragmentTransport {
public:
    explicit NestingTransport(Ccalc& other) : m_other(other) {}
    int TransportFragmentWithOwnSettings(Ccalc& fragment, int) override
    {
        ++carried;
        fragment.SetValue(Ccalc::kTotalTransmission, 0.5);
        nestedOwnSettings = zefo::TransportFragmentWithOwnSettings(m_other, 1);
        nestedTransport = zefo::TransportFragment(m_other, nullptr, nullptr, 0, 1, 1);
        return 1;
    }
    TransportStepEnergies TransportStep(const Creglage&, int) override { return {}; }
    double TransportFragment(Ccalc& fragment, ObmenStruct*, distrFour*, int, int, int) override
    {
        ++carried;
        fragment.SetValue(Ccalc::kTotalTransmission, 0.25);
        return 0.25;
    }

    int carried = 0;
    int nestedOwnSettings = -1;
    double nestedTransport = -1.0;

private:
    Ccalc& m_other;
};

} // namespace

TEST(TransportReentry, NestedCalculationsChangeNothingAndGiveZero)
{
    ScopedSession state;
    Ccalc fragment(14, 28), other(16, 28);
    fragment.SizeValueArray();
    other.SizeValueArray();
    other.SetValue(Ccalc::kTotalTransmission, 0.125);
    auto owned = std::make_unique<NestingTransport>(other);
    NestingTransport& transport = *owned;
    InstallFragmentTransport(std::move(owned));

    EXPECT_EQ(TransportFragmentWithOwnSettings(fragment, 0), 1);
    EXPECT_EQ(transport.carried, 1);
    EXPECT_EQ(transport.nestedOwnSettings, 0);
    EXPECT_EQ(transport.nestedTransport, 0.0);
    EXPECT_EQ(other.GetValue(Ccalc::kTotalTransmission), 0.125);
    EXPECT_EQ(fragment.GetValue(Ccalc::kTotalTransmission), 0.5);

    // Once the transport has returned, calculations go through again.
    EXPECT_FALSE(state.state().calculation.TransportRunning);
    EXPECT_EQ(TransportFragment(other, nullptr, nullptr, 0, 1, 1), 0.25);
    EXPECT_EQ(transport.carried, 2);
}
